#include "platform/linux/process/linux_clock.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <limits>

#include "platform/linux/process/local_date.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {

Date LinuxClock::today() {
  return local_date();
}

std::optional<LocalDateTime> LinuxClock::local_time(std::chrono::sys_seconds instant) {
  const auto count = instant.time_since_epoch().count();
  if (count < std::numeric_limits<std::time_t>::min() ||
      count > std::numeric_limits<std::time_t>::max()) {
    return std::nullopt;
  }
  // localtime_r() need not read TZ itself.
  ::tzset();
  const auto seconds = static_cast<std::time_t>(count);
  std::tm local{};
  if (localtime_r(&seconds, &local) == nullptr) return std::nullopt;
  // A leap second counts as the minute's last.
  const int second = std::min(local.tm_sec, 59);
  return LocalDateTime{Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday},
                       (local.tm_hour * 60 + local.tm_min) * 60 + second};
}

void LinuxClock::pause(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec left{static_cast<std::time_t>(seconds.count()),
                static_cast<long>((duration - seconds).count())};
  // A signal for the diary cuts the sleep short: the step hook that follows takes it. The
  // terminal's signals are served at once (a resize repaints during the pause, a stop stops
  // it) and the rest of the pause goes on.
  while (nanosleep(&left, &left) != 0 && errno == EINTR) {
    signals::serve_terminal_signals();
    if (signals::signal_noted()) return;
  }
}

}  // namespace korvalto::platform::linux_host
