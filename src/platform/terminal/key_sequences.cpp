#include "platform/terminal/key_sequences.h"

#include <array>

namespace korvalto::platform::terminal {

namespace {

using Kind = Key::Kind;
constexpr SequenceStart csi = SequenceStart::csi;
constexpr SequenceStart ss3 = SequenceStart::ss3;
constexpr SequenceStart console = SequenceStart::console_function;

struct Sequence {
  SequenceStart start;
  int number;
  char final_byte;
  Key key;
};

// The sequences of xterm, VTE, rxvt, the Linux console, tmux and screen. Modifiers
// (Esc [ 1 ; 5 D, rxvt's Esc [ 7 ^) are taken off by the decoder before the look-up.
constexpr auto sequences = std::to_array<Sequence>({
    // Arrows: normal and application cursor mode; rxvt's Shift arrows are lower case.
    {csi, 0, 'A', {Kind::up}},
    {csi, 0, 'B', {Kind::down}},
    {csi, 0, 'C', {Kind::right}},
    {csi, 0, 'D', {Kind::left}},
    {ss3, 0, 'A', {Kind::up}},
    {ss3, 0, 'B', {Kind::down}},
    {ss3, 0, 'C', {Kind::right}},
    {ss3, 0, 'D', {Kind::left}},
    {csi, 0, 'a', {Kind::up}},
    {csi, 0, 'b', {Kind::down}},
    {csi, 0, 'c', {Kind::right}},
    {csi, 0, 'd', {Kind::left}},
    // rxvt's Ctrl arrows.
    {ss3, 0, 'c', {Kind::ctrl_right}},
    {ss3, 0, 'd', {Kind::ctrl_left}},
    // Home and End: xterm and VTE (CSI or SS3 H and F), the Linux console, tmux and screen
    // (1 ~ and 4 ~), rxvt (7 ~ and 8 ~).
    {csi, 0, 'H', {Kind::home}},
    {csi, 0, 'F', {Kind::end}},
    {ss3, 0, 'H', {Kind::home}},
    {ss3, 0, 'F', {Kind::end}},
    {csi, 1, '~', {Kind::home}},
    {csi, 4, '~', {Kind::end}},
    {csi, 7, '~', {Kind::home}},
    {csi, 8, '~', {Kind::end}},
    // The editing keypad.
    {csi, 2, '~', {Kind::insert}},
    {csi, 3, '~', {Kind::del}},
    {csi, 5, '~', {Kind::page_up}},
    {csi, 6, '~', {Kind::page_down}},
    {csi, 0, 'Z', {Kind::shift_tab}},
    // F1 to F4: xterm and VTE (SS3, or CSI with a modifier), rxvt and screen (11 ~ to 14 ~),
    // the Linux console (Esc [ [ A to E, F5 included).
    {ss3, 0, 'P', {Kind::function, 1}},
    {ss3, 0, 'Q', {Kind::function, 2}},
    {ss3, 0, 'R', {Kind::function, 3}},
    {ss3, 0, 'S', {Kind::function, 4}},
    {csi, 0, 'P', {Kind::function, 1}},
    {csi, 0, 'Q', {Kind::function, 2}},
    {csi, 0, 'R', {Kind::function, 3}},
    {csi, 0, 'S', {Kind::function, 4}},
    {csi, 11, '~', {Kind::function, 1}},
    {csi, 12, '~', {Kind::function, 2}},
    {csi, 13, '~', {Kind::function, 3}},
    {csi, 14, '~', {Kind::function, 4}},
    {console, 0, 'A', {Kind::function, 1}},
    {console, 0, 'B', {Kind::function, 2}},
    {console, 0, 'C', {Kind::function, 3}},
    {console, 0, 'D', {Kind::function, 4}},
    {console, 0, 'E', {Kind::function, 5}},
    // F5 to F12, alike on every terminal.
    {csi, 15, '~', {Kind::function, 5}},
    {csi, 17, '~', {Kind::function, 6}},
    {csi, 18, '~', {Kind::function, 7}},
    {csi, 19, '~', {Kind::function, 8}},
    {csi, 20, '~', {Kind::function, 9}},
    {csi, 21, '~', {Kind::function, 10}},
    {csi, 23, '~', {Kind::function, 11}},
    {csi, 24, '~', {Kind::function, 12}},
    // The numeric keypad in application mode.
    {ss3, 0, 'M', {Kind::enter}},
    {ss3, 0, 'j', {Kind::character, '*'}},
    {ss3, 0, 'k', {Kind::character, '+'}},
    {ss3, 0, 'l', {Kind::character, ','}},
    {ss3, 0, 'm', {Kind::character, '-'}},
    {ss3, 0, 'n', {Kind::character, '.'}},
    {ss3, 0, 'o', {Kind::character, '/'}},
    {ss3, 0, 'p', {Kind::character, '0'}},
    {ss3, 0, 'q', {Kind::character, '1'}},
    {ss3, 0, 'r', {Kind::character, '2'}},
    {ss3, 0, 's', {Kind::character, '3'}},
    {ss3, 0, 't', {Kind::character, '4'}},
    {ss3, 0, 'u', {Kind::character, '5'}},
    {ss3, 0, 'v', {Kind::character, '6'}},
    {ss3, 0, 'w', {Kind::character, '7'}},
    {ss3, 0, 'x', {Kind::character, '8'}},
    {ss3, 0, 'y', {Kind::character, '9'}},
    {ss3, 0, 'X', {Kind::character, '='}},
});

}  // namespace

std::optional<Key> sequence_key(SequenceStart start, int number, char final_byte) {
  for (const Sequence& sequence : sequences) {
    if (sequence.start == start && sequence.number == number && sequence.final_byte == final_byte) {
      return sequence.key;
    }
  }
  return std::nullopt;
}

}  // namespace korvalto::platform::terminal
