#pragma once

#include <optional>
#include <string_view>

#include "errors/console_output.h"
#include "platform/process.h"

namespace korvalto::errors {

// Where the reports go: the fatal report, "*Break*" and the key prompt are standard output.
// When standard output is the terminal they are printed at the screen's cursor like the rest
// of the screen; when it is redirected they go into the redirection as they are.
class StandardOutput {
 public:
  StandardOutput(platform::Process& process, ConsoleOutput& console);

  void write(std::string_view text);
  // Carriage return and line feed; on the screen, one line end.
  void line_end();
  // Learnt at its first use, so that a run that reports nothing never looks.
  bool redirected() const;

 private:
  platform::Process& process_;
  ConsoleOutput& console_;
  mutable std::optional<bool> redirected_;
};

}  // namespace korvalto::errors
