#pragma once

#include <chrono>
#include <cstdint>

namespace korvalto::platform {

// The loudspeaker and the monotonic clock that times it. The speaker is a square-wave
// generator switched at given moments of that clock, so a tone keeps its length however fast
// or slow the program runs beside it. Times count from an origin of the device's own.
class Speaker {
 public:
  using Time = std::chrono::nanoseconds;

  // The clock the pitch divisor divides: a divisor d sounds at timer_hz / d hertz.
  static constexpr std::int64_t timer_hz = 1'193'182;

  virtual ~Speaker() = default;

  // The monotonic time now; it never goes back.
  virtual Time now() = 0;
  // Returns once now() has reached `time` (at once when it has), or earlier when a signal
  // arrives; the caller looks at the time again.
  virtual void wait_until(Time time) = 0;
  // From `start` on, a square wave at timer_hz / divisor hertz (divisor 1 or more), in place of
  // whatever was set for `start` and later. A start already past takes effect now. Returns at
  // once; a device that cannot sound stays silent and keeps no other trace of it.
  virtual void sound(std::uint16_t divisor, Time start) = 0;
  // From `start` on, silence, in place of whatever was set for `start` and later.
  virtual void silence(Time start) = 0;
};

}  // namespace korvalto::platform
