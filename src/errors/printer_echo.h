#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "errors/console_output.h"
#include "platform/printer.h"

namespace korvalto::errors {

// The printer echo, switched over by Ctrl-P: while it is on, what the text console shows is
// also printed. A printer that is not ready raises 24 ("Device timeout").
//
// The echo goes to the printer a line at a time (a line end, or `longest_send` characters of
// a line that has none yet), not a character at a time: a spooler then gets few sends, and a
// line is printed whole at the end of the job all the same. The line in progress goes with the
// job's end.
class PrinterEcho {
 public:
  PrinterEcho(ConsoleOutput& console, platform::Printer& printer);

  // On when it was off and the other way round.
  void switch_over();
  // The end of program hands a job still open to the spooler. Returns the spooler's refusal of
  // it, in words ("the print spooler lp refused ..."), for the end of program to report once
  // the terminal is given back; a printer that is not ready then is no longer an error, and
  // is dropped.
  std::optional<std::string> finish();
  bool on() const { return on_; }

  static constexpr std::size_t longest_send = 256;

 private:
  void echo(std::string_view text);
  // Prints the line held so far; raises 24 when the printer is not ready.
  void send_line();

  ConsoleOutput& console_;
  platform::Printer& printer_;
  bool on_ = false;
  std::string line_;  // echoed and not yet printed
};

}  // namespace korvalto::errors
