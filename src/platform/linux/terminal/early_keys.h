#pragma once

#include <termios.h>

#include <cstddef>
#include <cstdint>

namespace korvalto::platform::linux_host {

// The keys that already waited in the terminal's input queue when the diary took the terminal.
// The line discipline took them in under the modes the terminal had then: where those modes
// turned a carriage return into a line feed (ICRNL, and not IGNCR), a line feed among them is
// the user's Enter and is handed on as a carriage return. Every byte after them is the raw
// key it is, so a line feed typed later stays Ctrl-J.
class EarlyKeys {
 public:
  // `queued` bytes waited in the input queue, taken in under `old_modes`.
  void start(std::size_t queued, const termios& old_modes);
  // The next byte read from the terminal, as the diary is to take it.
  std::uint8_t take(std::uint8_t byte);
  // The input queue was dropped: no early byte is left.
  void forget() { left_ = 0; }

 private:
  std::size_t left_ = 0;
  bool line_feed_is_enter_ = false;
};

}  // namespace korvalto::platform::linux_host
