#pragma once

#include <cstdint>
#include <optional>

#include "platform/clock.h"

namespace korvalto::platform::linux_host {

// Today's date in the user's time zone, from the system clock.
Date local_date();

// The local date and time of day of `instant` (seconds since 1970 in UTC) in the user's time
// zone, by localtime_r() under TZ (else the system's zone, /etc/localtime); nothing where it
// cannot be placed. A leap second counts as the minute's last.
std::optional<LocalDateTime> local_time_of(std::int64_t instant);

}  // namespace korvalto::platform::linux_host
