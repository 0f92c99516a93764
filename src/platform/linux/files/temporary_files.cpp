/*
 * Keeps temporary files' paths in a fixed table that a signal handler can walk without allocating
 * or locking. remember() copies a path into a free slot and raises its flag last; remove_all()
 * unlinks what is flagged; forget() lowers the flag.
 */
#include "platform/linux/files/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstring>

#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {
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

}  // namespace korvalto::platform::linux_host
