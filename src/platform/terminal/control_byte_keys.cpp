#include "platform/terminal/control_byte_keys.h"

#include <array>

namespace korvalto::platform::terminal {

namespace {

using Kind = Key::Kind;

// Ctrl-A, Ctrl-D, Ctrl-O, Ctrl-Q and Ctrl-V to Ctrl-Z give characters that show their glyphs;
// the others edit, end the line, go to the keyboard watch or are refused.
constexpr auto control_bytes = std::to_array<Key>({
    {Kind::refused},        // 0  Ctrl-@
    {Kind::character, 1},   // 1  Ctrl-A
    {Kind::ctrl_left},      // 2  Ctrl-B
    {Kind::break_key},      // 3  Ctrl-C
    {Kind::character, 4},   // 4  Ctrl-D
    {Kind::ctrl_end},       // 5  Ctrl-E
    {Kind::ctrl_right},     // 6  Ctrl-F
    {Kind::refused},        // 7  Ctrl-G
    {Kind::backspace},      // 8  Ctrl-H
    {Kind::tab},            // 9  Ctrl-I
    {Kind::line_feed},      // 10 Ctrl-J
    {Kind::home},           // 11 Ctrl-K
    {Kind::refused},        // 12 Ctrl-L
    {Kind::enter},          // 13 Ctrl-M
    {Kind::end},            // 14 Ctrl-N
    {Kind::character, 15},  // 15 Ctrl-O
    {Kind::printer_echo},   // 16 Ctrl-P
    {Kind::character, 17},  // 17 Ctrl-Q
    {Kind::insert},         // 18 Ctrl-R
    {Kind::pause},          // 19 Ctrl-S
    {Kind::refused},        // 20 Ctrl-T
    {Kind::escape},         // 21 Ctrl-U
    {Kind::character, 22},  // 22 Ctrl-V
    {Kind::character, 23},  // 23 Ctrl-W
    {Kind::character, 24},  // 24 Ctrl-X
    {Kind::character, 25},  // 25 Ctrl-Y
    {Kind::character, 26},  // 26 Ctrl-Z
    {Kind::escape},         // 27 Ctrl-[
    {Kind::right},          // 28 Ctrl-backslash
    {Kind::left},           // 29 Ctrl-]
    {Kind::refused},        // 30 Ctrl-^
    {Kind::refused},        // 31 Ctrl-_
});

}  // namespace

Key control_byte_key(std::uint8_t byte) {
  return byte < control_bytes.size() ? control_bytes[byte] : Key{Kind::refused};
}

}  // namespace korvalto::platform::terminal
