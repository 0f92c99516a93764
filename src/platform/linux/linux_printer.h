#pragma once

#include <sys/types.h>

#include "platform/printer.h"

namespace korvalto::platform::linux_host {

// The print spooler through its `lp` command: a job is one `lp` process reading the echo on
// its standard input, in UTF-8. No `lp` on the PATH, or an `lp` that exits with a failure,
// is a printer that is not ready.
class LinuxPrinter : public Printer {
 public:
  LinuxPrinter() = default;
  ~LinuxPrinter() override;
  LinuxPrinter(const LinuxPrinter&) = delete;
  LinuxPrinter& operator=(const LinuxPrinter&) = delete;

  void start_job() override;
  void print(std::string_view text) override;
  void end_job() override;

 private:
  int job_fd_ = -1;
  pid_t spooler_ = -1;
};

}  // namespace korvalto::platform::linux_host
