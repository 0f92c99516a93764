#include "platform/linux/process/linux_clock.h"

#include <cerrno>
#include <ctime>

#include "platform/linux/process/local_date.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {

Date LinuxClock::today() {
  return local_date();
}

std::optional<LocalDateTime> LinuxClock::local_time(std::chrono::sys_seconds instant) {
  return local_time_of(instant.time_since_epoch().count());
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
