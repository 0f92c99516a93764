#include "platform/linux/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace korvalto::platform::linux_host {

DirectoryLockHolder::~DirectoryLockHolder() {
  if (fd_ >= 0) ::close(fd_);
}

DirectoryLock DirectoryLockHolder::take(const char* directory, int forced_error) {
  if (fd_ >= 0) return DirectoryLock::held;
  const int fd = ::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return DirectoryLock::unavailable;
  int refusal = forced_error;
  if (refusal == 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0) refusal = errno;
  if (refusal == 0) {
    fd_ = fd;
    return DirectoryLock::held;
  }
  ::close(fd);
  return refusal == EWOULDBLOCK ? DirectoryLock::in_use : DirectoryLock::unavailable;
}

}  // namespace korvalto::platform::linux_host
