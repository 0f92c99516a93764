/*
 * Tries once, without waiting, to lock a directory and sorts the outcome into held, in use or
 * unavailable.
 */
#include "platform/linux/files/directory_lock.h"

#include <fcntl.h>
#include <sys/file.h>

#include <cerrno>
#include <utility>

namespace korvalto::platform::linux_host {

DirectoryLock DirectoryLockHolder::take(const char* directory) {
  if (directory_.is_open()) return DirectoryLock::held;
  Descriptor opened(::open(directory, O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (!opened.is_open()) return DirectoryLock::unavailable;
  if (::flock(opened.get(), LOCK_EX | LOCK_NB) == 0) {
    // Moving the descriptor into the member keeps the lock after return; on failure `opened`
    // closes it.
    directory_ = std::move(opened);
    return DirectoryLock::held;
  }
  return errno == EWOULDBLOCK ? DirectoryLock::in_use : DirectoryLock::unavailable;
}

}  // namespace korvalto::platform::linux_host
