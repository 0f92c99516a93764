#include "platform/linux/linux_clock.h"

#include <cerrno>
#include <ctime>

namespace korvalto::platform::linux_host {

Date LinuxClock::today() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return Date{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday};
}

void LinuxClock::pause(std::chrono::nanoseconds duration) {
  if (duration <= std::chrono::nanoseconds::zero()) return;
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(duration);
  timespec left{static_cast<std::time_t>(seconds.count()),
                static_cast<long>((duration - seconds).count())};
  // A signal cuts the sleep short; the step hook that follows takes the signal.
  nanosleep(&left, &left);
}

}  // namespace korvalto::platform::linux_host
