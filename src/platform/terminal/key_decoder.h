#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

namespace korvalto::platform::terminal {

// One key as the line editor sees it, whatever terminal sent it.
struct Key {
  enum class Kind {
    character,   // `code` is the code page 437 character to put into the line
    enter,       // Enter, Ctrl-M, keypad Enter
    backspace,   // the terminal's erase key, Ctrl-H
    del,         // Del
    left,        // Left arrow, Ctrl-]
    right,       // Right arrow, Ctrl-backslash
    home,        // Home, Ctrl-K
    end,         // End, Ctrl-N
    ctrl_left,   // Ctrl-Left, Ctrl-B
    ctrl_right,  // Ctrl-Right, Ctrl-F
    ctrl_end,    // Ctrl-End, Ctrl-E
    escape,      // a lone Esc, Ctrl-U
    tab,         // Tab, Ctrl-I
    insert,      // Ins, Ctrl-R
    line_feed,   // Ctrl-J
    function,    // F1 to F12; `code` is the number
    up,
    down,
    page_up,
    page_down,
    ctrl_home,
    shift_tab,
    alt,           // Alt with a letter or another key
    refused,       // anything else: an unknown sequence, a glyph the line cannot hold, Ctrl-G...
    break_key,     // Ctrl-C
    pause,         // Ctrl-S
    printer_echo,  // Ctrl-P
  };

  Kind kind = Kind::refused;
  std::uint8_t code = 0;

  friend bool operator==(const Key&, const Key&) = default;
};

// Whether `code` is a character the line editor takes into the line as it stands: 32 to 255,
// and the control codes 1, 4, 15, 16, 17, 19 and 22 to 26, which show their glyphs.
bool is_line_character(std::uint8_t code);

// Turns the bytes a terminal (or a redirected standard input) sends into keys. It holds the
// bytes of an unfinished key between calls, so a sequence split across reads decodes whole.
// It never waits: when pending() holds, the caller waits at most `sequence_timeout` for the
// next byte and calls time_out() when none came, which turns a held Esc into the Esc key.
class KeyDecoder {
 public:
  // Long enough for the rest of a sequence sent in one burst, short enough that a lone Esc
  // acts at once to the eye.
  static constexpr std::chrono::milliseconds sequence_timeout{50};

  // `erase_byte` is the byte of the terminal's erase key; `utf8` whether bytes above 127
  // arrive as UTF-8 (otherwise each is the code page 437 character of that code).
  KeyDecoder(std::uint8_t erase_byte, bool utf8);

  // Takes the next byte; the keys it completes can then be taken with take().
  void feed(std::uint8_t byte);
  // No byte came in time: what is held becomes keys (Esc, or a refused fragment).
  void time_out();
  // Whether bytes of an unfinished key are held.
  bool pending() const { return state_ != State::ground; }
  // Whether what is held is an Esc with nothing after it yet.
  bool holds_lone_escape() const { return state_ == State::escape; }
  // Whether `byte`, right after an Esc, goes on to a key sequence (Esc [ and Esc O start every
  // sequence of the table) rather than being a key typed with Alt.
  static bool continues_escape(std::uint8_t byte) { return byte == '[' || byte == 'O'; }
  // The oldest decoded key not yet taken.
  std::optional<Key> take();

 private:
  enum class State { ground, escape, escape_escape, sequence, console_function, utf8 };

  void ground(std::uint8_t byte);
  void escape(std::uint8_t byte);
  void sequence(std::uint8_t byte);
  void utf8_continuation(std::uint8_t byte);
  void finish_sequence(char final_byte);
  void emit(Key key);

  std::uint8_t erase_byte_;
  bool utf8_;
  State state_ = State::ground;
  bool alt_ = false;         // the key being decoded came after an Esc: Alt held
  char introducer_ = '[';    // '[' for CSI, 'O' for SS3
  std::string parameters_;   // the parameter and intermediate bytes of the sequence so far
  char32_t code_point_ = 0;  // the UTF-8 character so far
  int continuation_bytes_ = 0;
  char32_t least_code_point_ = 0;  // the smallest value the sequence's length may carry
  std::deque<Key> keys_;
};

}  // namespace korvalto::platform::terminal
