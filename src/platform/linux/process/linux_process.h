#pragma once

#include "platform/process.h"

namespace korvalto::platform::linux_host {

// The process on Linux. Its signals are the signals owner's (signals.h): SIGINT, SIGTERM and
// SIGHUP are noted from the moment the process needs them and taken here by the diary, at its
// next step hook or key wait, so nothing is ever half-written; the terminal's signals are
// served here as well. Making a LinuxProcess installs nothing.
class LinuxProcess : public Process {
 public:
  std::optional<std::string> environment(const std::string& name) const override;
  bool standard_input_is_console() const override;
  bool standard_output_is_console() const override;
  // TIOCGWINSZ on standard output.
  int standard_output_columns() const override;
  bool locale_uses_utf8() const override;
  // getcwd().
  std::optional<std::string> current_directory() const override;
  void write_standard_output(std::string_view bytes) override;
  void write_standard_error(std::string_view bytes) override;
  Signal take_signal() override;
};

}  // namespace korvalto::platform::linux_host
