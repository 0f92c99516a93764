#pragma once

#include <chrono>
#include <cstdint>

#include "platform/speaker.h"

namespace korvalto::console {

// The sound clock that times a tone: the PC timer's input clock divided by 2048, so that it
// ticks at 1,193,182 / 2048 = 582.6 Hz (one period is 1.7164 ms) while a tone plays.
inline constexpr std::int64_t sound_clock_divider = 2048;

// The time from the start of the sound clock to the end of its period `periods` (0 or more),
// rounded down to the nanosecond. Every 1,193,182 periods last exactly 2048 s; the rest is
// reckoned apart so that the product cannot overflow.
constexpr std::chrono::nanoseconds sound_clock_time(std::int64_t periods) {
  constexpr std::int64_t hz = platform::Speaker::timer_hz;
  constexpr std::int64_t nanoseconds_per_cycle = sound_clock_divider * 1'000'000'000;
  const std::int64_t cycles = periods / hz;
  const std::int64_t rest = periods % hz;
  return std::chrono::nanoseconds(cycles * nanoseconds_per_cycle +
                                  rest * nanoseconds_per_cycle / hz);
}

}  // namespace korvalto::console
