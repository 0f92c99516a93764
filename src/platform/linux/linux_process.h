#pragma once

#include "platform/process.h"

namespace korvalto::platform::linux_host {

// The process on Linux. Its constructor installs the handlers of SIGINT, SIGTERM and SIGHUP,
// which only note the signal and wake whoever polls wake_fd(); the diary takes them at its
// next step hook or key wait, so nothing is ever half-written.
class LinuxProcess : public Process {
 public:
  LinuxProcess();
  ~LinuxProcess() override;
  LinuxProcess(const LinuxProcess&) = delete;
  LinuxProcess& operator=(const LinuxProcess&) = delete;

  std::optional<std::string> environment(const std::string& name) const override;
  bool standard_input_is_console() const override;
  bool standard_output_is_console() const override;
  void write_standard_output(std::string_view bytes) override;
  Signal take_signal() override;

  // Readable whenever a signal is pending; for poll() in the key input.
  static int wake_fd();
};

}  // namespace korvalto::platform::linux_host
