#include "platform/linux/descriptors.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <ctime>

namespace korvalto::platform::linux_host {
namespace {

// Only async-signal-safe calls below: write_fully runs inside signal handlers.

long long monotonic_milliseconds() noexcept {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return static_cast<long long>(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

// Waits until `fd` can take more bytes, or reports failure at once (the next write then says
// why). False when `deadline` (in monotonic milliseconds; negative for none) passed first.
bool wait_for_room(int fd, long long deadline) noexcept {
  for (;;) {
    int timeout = -1;
    if (deadline >= 0) {
      const long long left = deadline - monotonic_milliseconds();
      if (left <= 0) return false;
      timeout = static_cast<int>(std::min<long long>(left, INT_MAX));
    }
    pollfd target{fd, POLLOUT, 0};
    const int ready = ::poll(&target, 1, timeout);
    if (ready > 0) return true;
    if (ready == 0) return false;
    if (errno != EINTR) return true;
  }
}

}  // namespace

WriteStatus write_fully(int fd, const void* bytes, std::size_t length, int patience_ms) noexcept {
  const auto* rest = static_cast<const char*>(bytes);
  const long long deadline = patience_ms < 0 ? -1 : monotonic_milliseconds() + patience_ms;
  while (length > 0) {
    const ssize_t written = ::write(fd, rest, length);
    if (written > 0) {
      rest += written;
      length -= static_cast<std::size_t>(written);
      continue;
    }
    if (written == 0) return WriteStatus::stalled;
    if (errno == EINTR) continue;
    if (errno != EAGAIN && errno != EWOULDBLOCK) return WriteStatus::refused;
    // Another program of the session may have left the descriptor non-blocking: wait for
    // room rather than lose the rest.
    if (!wait_for_room(fd, deadline)) return WriteStatus::stalled;
  }
  return WriteStatus::complete;
}

ssize_t read_some(int fd, void* bytes, std::size_t size) noexcept {
  for (;;) {
    const ssize_t count = ::read(fd, bytes, size);
    if (count >= 0 || errno != EINTR) return count;
  }
}

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

}  // namespace korvalto::platform::linux_host
