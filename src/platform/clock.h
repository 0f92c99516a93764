#pragma once

#include <chrono>
#include <optional>

namespace korvalto::platform {

struct Date {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// A date and a time of day on the user's clock.
struct LocalDateTime {
  Date date;
  int seconds = 0;  // from the local midnight of `date`: 0 to 86399
};

// The date and the passing of time.
class Clock {
 public:
  virtual ~Clock() = default;

  // Today's local date.
  virtual Date today() = 0;
  // The local date and time of day of `instant` in the user's time zone (TZ, else the
  // system's), as the clock on the wall showed it then; nothing where the system cannot place
  // it (a year beyond its reach).
  virtual std::optional<LocalDateTime> local_time(std::chrono::sys_seconds instant) = 0;
  // Sleeps for `duration`; the test clock returns at once and only records it.
  virtual void pause(std::chrono::nanoseconds duration) = 0;
};

}  // namespace korvalto::platform
