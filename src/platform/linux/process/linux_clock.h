#pragma once

#include "platform/clock.h"

namespace korvalto::platform::linux_host {

// The local date from the system clock (faketime moves it in the end-to-end tests), and real
// sleeps.
class LinuxClock : public Clock {
 public:
  Date today() override;
  // localtime_r() under TZ (else the system's zone, /etc/localtime); nothing for an instant
  // that the system's time cannot hold or place.
  std::optional<LocalDateTime> local_time(std::chrono::sys_seconds instant) override;
  void pause(std::chrono::nanoseconds duration) override;
};

}  // namespace korvalto::platform::linux_host
