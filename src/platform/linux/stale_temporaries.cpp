/*
 * Sweeps one directory for temporary files of runs that ended without removing them, taking the
 * owner's process id from each name and then checking the file itself.
 */
#include "platform/linux/stale_temporaries.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>

#include "platform/linux/temporary_names.h"

namespace korvalto::platform::linux_host {
namespace {

bool process_is_gone(pid_t process) {
  // Signal 0 only probes; EPERM means the process exists, so ESRCH alone counts as gone.
  return ::kill(process, 0) != 0 && errno == ESRCH;
}

bool left_behind(int directory_fd, const char* name, pid_t owner) {
  struct stat status {};
  if (::fstatat(directory_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  if (!S_ISREG(status.st_mode) || status.st_uid != ::geteuid()) return false;
  // The age test catches files whose owner's id now belongs to another process.
  return process_is_gone(owner) || std::time(nullptr) - status.st_mtime > stale_after_seconds;
}

}  // namespace

void remove_stale_temporaries(const std::string& directory) {
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return;
  const pid_t this_process = ::getpid();
  while (const dirent* entry = ::readdir(listing)) {
    const std::optional<pid_t> owner = temporary_owner(entry->d_name);
    // This run's own files may still be in use.
    if (!owner || *owner == this_process) continue;
    if (left_behind(::dirfd(listing), entry->d_name, *owner)) {
      ::unlinkat(::dirfd(listing), entry->d_name, 0);
    }
  }
  ::closedir(listing);
}

}  // namespace korvalto::platform::linux_host
