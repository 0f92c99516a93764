#pragma once

#include <chrono>

namespace korvalto::platform {

struct Date {
  int year = 1980;
  int month = 1;  // 1 to 12
  int day = 1;    // 1 to 31
};

// The date and the passing of time.
class Clock {
 public:
  virtual ~Clock() = default;

  // Today's local date.
  virtual Date today() = 0;
  // Sleeps for `duration`; the test clock returns at once and only records it.
  virtual void pause(std::chrono::nanoseconds duration) = 0;
};

}  // namespace korvalto::platform
