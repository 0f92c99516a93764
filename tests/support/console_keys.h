#pragma once

#include "errors/console_output.h"
#include "errors/keyboard_watch.h"
#include "errors/printer_echo.h"
#include "errors/program_end.h"
#include "errors/standard_output.h"
#include "platform/terminal/key_reader.h"
#include "support/fake_platform.h"

namespace korvalto::testing {

// Keys typed by a test, read by the one key reader and the keyboard watch over `console`.
// The break's "*Break*" goes to a redirected standard output; the break, like every end of
// the run, leaves by errors::ProgramEnd.
//
// Ctrl-P switches the printer echo over to `printer`, a spooler in memory.
struct ConsoleKeys {
  explicit ConsoleKeys(errors::ConsoleOutput& console)
      : output(process, console),
        printer_echo(console, printer),
        watch(reader, process, console, output, printer_echo) {}

  ScriptedKeys keys;
  FakeProcess process = [] {
    FakeProcess redirected;
    redirected.output_console = false;
    return redirected;
  }();
  platform::terminal::KeyReader reader{keys, false};
  errors::StandardOutput output;
  FakePrinter printer;
  errors::PrinterEcho printer_echo;
  errors::KeyboardWatch watch;
};

// True when `action` ends the run with the break termination.
template <class Action>
bool breaks(Action action) {
  try {
    action();
  } catch (const errors::ProgramEnd& end) {
    return end.how == errors::Ending::break_key;
  }
  return false;
}

}  // namespace korvalto::testing
