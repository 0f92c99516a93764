#include "platform/linux/files/stale_temporaries.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <ctime>
#include <optional>

#include "platform/host_files.h"
#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/directory_stream.h"
#include "platform/linux/files/temporary_names.h"

namespace korvalto::platform::linux_host {
namespace {

bool process_is_gone(pid_t process) {
  return ::kill(process, 0) != 0 && errno == ESRCH;
}

// Whether `name` is an ordinary file of this user.
bool own_file(int directory_fd, const char* name, struct stat& status) {
  if (::fstatat(directory_fd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) return false;
  return S_ISREG(status.st_mode) && status.st_uid == ::geteuid();
}

bool left_behind(int directory_fd, const char* name, pid_t owner) {
  struct stat status {};
  if (!own_file(directory_fd, name, status)) return false;
  return process_is_gone(owner) || std::time(nullptr) - status.st_mtime > stale_after_seconds;
}

// Whether a file of the name `target` (in any case) is in `directory`.
bool is_there(const std::string& directory, const std::string& target) {
  try {
    return find_host_path(directory + "/" + target).exists;
  } catch (const HostError&) {
    return false;
  }
}

}  // namespace

void remove_stale_temporaries(const std::string& directory) {
  DirectoryStream listing(directory.c_str());
  if (!listing.is_open()) return;
  const pid_t this_process = ::getpid();
  while (const dirent* entry = listing.next()) {
    // A staged file whose target is there after all (made by other means once the run that
    // staged it was cut short) no longer tells of a set that never took effect.
    if (const std::optional<std::string> target = staged_target(entry->d_name)) {
      struct stat status {};
      if (own_file(listing.fd(), entry->d_name, status) && is_there(directory, *target)) {
        ::unlinkat(listing.fd(), entry->d_name, 0);
      }
      continue;
    }
    const std::optional<pid_t> owner = temporary_owner(entry->d_name);
    if (!owner || *owner == this_process) continue;
    if (left_behind(listing.fd(), entry->d_name, *owner)) {
      ::unlinkat(listing.fd(), entry->d_name, 0);
    }
  }
}

}  // namespace korvalto::platform::linux_host
