/*
 * Numbers samples from an origin and derives each one's time from its number, so rounding errors
 * don't add up; the phase carries over between generate() calls, keeping a tone continuous.
 */
#include "platform/sound/square_wave.h"

#include <cmath>

namespace korvalto::platform::sound {

namespace {
constexpr std::int64_t nanoseconds_per_second = 1'000'000'000;
}

void SquareWave::restart(Time time) {
  origin_ = time;
  samples_ = 0;
  phase_ = 0;
}

std::int64_t SquareWave::samples_until(Time time) const {
  if (time <= next_time()) return 0;
  // The first sample at or after `time`, by its number since the origin.
  const std::int64_t span = (time - origin_).count();
  // Rounds up: at 48000 samples a second, a span of 30000 ns is 1.44 samples, giving sample 2.
  const std::int64_t sample = (span * rate_ + nanoseconds_per_second - 1) / nanoseconds_per_second;
  return sample - samples_;
}

void SquareWave::generate(const SoundSchedule& schedule, std::span<std::int16_t> samples) {
  for (std::int16_t& sample : samples) {
    const std::uint16_t divisor = schedule.at(next_time());
    const double frequency = divisor == 0 ? 0 : static_cast<double>(Speaker::timer_hz) / divisor;
    if (frequency == 0 || frequency * 2 >= rate_) {
      sample = 0;
      // Makes the next tone start with its high half.
      phase_ = 0;
    } else {
      sample = phase_ < 0.5 ? amplitude : static_cast<std::int16_t>(-amplitude);
      phase_ += frequency / rate_;
      // Keeps only the fraction, so a pitch change continues from the same point in the cycle.
      phase_ -= std::floor(phase_);
    }
    ++samples_;
  }
}

SquareWave::Time SquareWave::time_of(std::int64_t sample) const {
  return origin_ + Time(sample * nanoseconds_per_second / rate_);
}

}  // namespace korvalto::platform::sound
