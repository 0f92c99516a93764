#include "platform/linux/process/standard_error_diversion.h"

#include <fcntl.h>
#include <unistd.h>

namespace korvalto::platform::linux_host {

void StandardErrorDiversion::divert() {
  std::lock_guard lock(mutex_);
  if (saved_ >= 0 || ::isatty(STDERR_FILENO) != 1) return;
  const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
  if (nowhere < 0) return;
  saved_ = ::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
  if (saved_ >= 0 && ::dup2(nowhere, STDERR_FILENO) < 0) {
    ::close(saved_);
    saved_ = -1;
  }
  ::close(nowhere);
}

void StandardErrorDiversion::restore() {
  std::lock_guard lock(mutex_);
  if (saved_ < 0) return;
  ::dup2(saved_, STDERR_FILENO);
  ::close(saved_);
  saved_ = -1;
}

}  // namespace korvalto::platform::linux_host
