#pragma once

#include "errors/console_output.h"
#include "platform/printer.h"

namespace korvalto::errors {

// The printer echo, switched over by Ctrl-P: while it is on, what the text console shows is
// also printed. A printer that is not ready raises 24 ("Device timeout").
class PrinterEcho {
 public:
  PrinterEcho(ConsoleOutput& console, platform::Printer& printer);

  // On when it was off and the other way round.
  void switch_over();
  // The end of program hands a job still open to the spooler; its refusal can no longer be
  // reported, so it is dropped.
  void finish() noexcept;
  bool on() const { return on_; }

 private:
  ConsoleOutput& console_;
  platform::Printer& printer_;
  bool on_ = false;
};

}  // namespace korvalto::errors
