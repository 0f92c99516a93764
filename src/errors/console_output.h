#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace korvalto::errors {

// What the errors layer needs of the text console: the reports printed at the cursor (the
// fatal report, "*Break*", the key prompt), the screen brought up to date before a pause,
// whether the terminal is in use yet, and the printer echo fed with what the console shows.
// The text screen implements it.
//
// The port points up, from errors to the console above it: the console raises its errors
// through errors (5, 6), so errors cannot include it, yet the reports, the keyboard watch and
// the printer echo, which errors holds beside the trap and the step hook, act on the screen.
// These five calls are all they make of it.
class ConsoleOutput {
 public:
  virtual ~ConsoleOutput() = default;

  // The screen's character writer and line end.
  virtual void write_character(std::uint8_t code) = 0;
  virtual void line_end() = 0;
  // Sends what was printed to the display; does nothing before the first screen operation.
  virtual void present() = 0;
  // Whether a screen operation has been made yet (the terminal is in use).
  virtual bool is_open() const = 0;
  // Every character the console shows, and a carriage return and line feed for every line end,
  // also go to `echo`; an empty function switches it off.
  virtual void set_echo(std::function<void(std::string_view)> echo) = 0;
};

}  // namespace korvalto::errors
