/*
 * Swaps descriptor 2 for /dev/null and back; an open saved_ is the one mark of being diverted, and
 * both methods touch it under mutex_.
 */
#include "platform/linux/process/standard_error_diversion.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvalto::platform::linux_host {

void StandardErrorDiversion::divert() {
  std::lock_guard lock(mutex_);
  if (saved_.is_open() || ::isatty(STDERR_FILENO) != 1) return;
  const Descriptor nowhere(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  if (!nowhere.is_open()) return;
  // The copy is numbered 3 or higher, so it cannot land on a closed standard stream.
  saved_ = Descriptor(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1));
  if (saved_.is_open() && ::dup2(nowhere.get(), STDERR_FILENO) < 0) saved_.reset();
}

void StandardErrorDiversion::restore() {
  std::lock_guard lock(mutex_);
  if (!saved_.is_open()) return;
  ::dup2(saved_.get(), STDERR_FILENO);
  saved_.reset();
}

}  // namespace korvalto::platform::linux_host
