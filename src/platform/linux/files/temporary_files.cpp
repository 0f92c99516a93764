#include "platform/linux/files/temporary_files.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstring>
#include <ctime>
#include <limits>

#include "platform/host_files.h"
#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/directory_stream.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {

// --- Their names ---

namespace {

constexpr std::string_view marker = ".korvalto-";
constexpr std::string_view staged_ending = ".korvalto-staged";

// A run of decimal digits that fits in `Number`, and nothing else.
template <typename Number>
std::optional<Number> whole_number(std::string_view digits) {
  if (digits.empty() || digits.size() > std::numeric_limits<Number>::digits10) return {};
  Number value{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return {};
  return value;
}

// `target_name` with the dot that hides it before it, the start of both kinds of name. The
// names are appended to a string, not made as "." + std::string(...): at -O3 g++ 12 takes the
// insertion of a literal before a temporary string for an overlapping copy and warns
// (-Wrestrict, a false positive of that compiler).
std::string hidden(std::string_view target_name) {
  std::string name = ".";
  name += target_name;
  return name;
}

}  // namespace

std::string temporary_name(std::string_view target_name, pid_t process, unsigned count) {
  std::string name = hidden(target_name);
  name += marker;
  name += std::to_string(process);
  name += '-';
  name += std::to_string(count);
  return name;
}

std::optional<pid_t> temporary_owner(std::string_view name) {
  if (!name.starts_with('.')) return {};
  const std::size_t at_marker = name.rfind(marker);
  // The target's name between the leading dot and the marker is never empty.
  if (at_marker == std::string_view::npos || at_marker < 2) return {};
  const std::string_view numbers = name.substr(at_marker + marker.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return {};
  const std::optional<pid_t> process = whole_number<pid_t>(numbers.substr(0, dash));
  if (!process || *process <= 0 || !whole_number<unsigned>(numbers.substr(dash + 1))) return {};
  return process;
}

std::string staged_name(std::string_view target_name) {
  std::string name = hidden(target_name);
  name += staged_ending;
  return name;
}

std::optional<std::string> staged_target(std::string_view name) {
  // The target's name between the leading dot and the ending is never empty.
  if (name.size() <= staged_ending.size() + 1 || !name.starts_with('.') ||
      !name.ends_with(staged_ending)) {
    return {};
  }
  return std::string(name.substr(1, name.size() - 1 - staged_ending.size()));
}

// --- Their clean-up at the end of a run ---

namespace {

// Plain arrays: the removal runs inside signal handlers, where only unlink() is safe.
constexpr int slot_count = 16;
char slot_paths[slot_count][PATH_MAX];
volatile std::sig_atomic_t slot_used[slot_count];

void remove_all() noexcept {
  for (int slot = 0; slot < slot_count; ++slot) {
    if (slot_used[slot]) {
      ::unlink(slot_paths[slot]);
      slot_used[slot] = 0;
    }
  }
}

}  // namespace

int TemporaryFiles::remember(const std::string& path) {
  signals::set_clean_up(signals::CleanUp::remove_temporary_files, remove_all);
  // The closing null needs a byte, so PATH_MAX - 1 characters is the longest path kept.
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < slot_count; ++slot) {
    if (!slot_used[slot]) {
      std::memcpy(slot_paths[slot], path.c_str(), path.size() + 1);
      std::atomic_signal_fence(std::memory_order_release);  // the path before the flag
      slot_used[slot] = 1;
      return slot;
    }
  }
  return -1;
}

void TemporaryFiles::forget(int slot) {
  // A -1 from remember() is ignored here.
  if (slot >= 0 && slot < slot_count) slot_used[slot] = 0;
}

// --- What a killed run left ---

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
