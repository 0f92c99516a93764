#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <string>

#include "platform/linux/descriptors.h"
#include "platform/printer.h"

namespace korvalto::platform::linux_host {

// The print spooler through its `lp` command: a job is one `lp` process reading the echo on
// its standard input, in UTF-8. No `lp` on the PATH is a printer that is not ready; an `lp`
// that ends by itself with a failure (an exit code other than 0, or a signal the printer did
// not send) refuses the job, and the PrinterError names that exit code or signal.
//
// The spooler never holds the diary up for long. The job is sent without waiting; what the
// spooler has no room for yet is kept and sent with the next text. A spooler that takes
// nothing for `spooler_patience` while text waits for it, that has not read the whole job
// `spooler_patience` after it last took some when the job ends, or that has not ended
// `spooler_patience` after it read the whole job, is a printer that is not ready: it is
// stopped and the job dropped. A stopped spooler gets SIGTERM, and SIGKILL when it has not
// ended `stop_patience` later, and is reaped, so that none outlives the run. A signal for the
// diary (SIGINT, SIGTERM, SIGHUP) cuts every wait for the spooler short, and once a SIGTERM
// or SIGHUP has come the spooler is not waited for at all: the job is handed over as it
// stands, and the spooler left to file it.
class LinuxPrinter : public Printer {
 public:
  static constexpr std::chrono::seconds spooler_patience{2};
  static constexpr std::chrono::milliseconds stop_patience{500};

  LinuxPrinter() = default;
  ~LinuxPrinter() override;
  LinuxPrinter(const LinuxPrinter&) = delete;
  LinuxPrinter& operator=(const LinuxPrinter&) = delete;

  void start_job() override;
  void print(std::string_view text) override;
  // Once the spooler has read the whole job, waits for its exit as long as the patience, to
  // learn whether it took the job.
  void end_job() override;

 private:
  using Deadline = std::chrono::steady_clock::time_point;
  enum class Wait { done, timed_out, signalled, failed };

  // Sends what is held, waiting for room as the class comment says.
  Wait send_held();
  // Waits until the spooler has read everything sent.
  Wait wait_until_read();
  // Waits until `done()` holds, looking again when the job's socket shows `events` (none: 0)
  // or every few milliseconds.
  Wait wait_until(const std::function<bool()>& done, short events, Deadline deadline);
  // Bytes sent that the spooler has not read yet (in the kernel's count of them).
  int unread() const;
  // The spooler is not ready: the job is dropped, and the spooler stopped and reaped. Throws
  // the PrinterError of a printer that is not ready, or the spooler's refusal where it had
  // already ended by itself with a failure.
  [[noreturn]] void stop_spooler();

  Descriptor job_;  // the job's end of the socket to the spooler, while a job is open
  pid_t spooler_ = -1;
  std::string held_;  // UTF-8 text of the job that the spooler has not taken yet
};

}  // namespace korvalto::platform::linux_host
