#pragma once

#include <cstdint>
#include <span>

#include "platform/sound/sound_schedule.h"

namespace korvalto::platform::sound {

// The samples of what a sound schedule plays: a square wave at timer_hz / divisor hertz, one
// mono 16-bit sample every 1 / rate seconds, each reckoned at its own time on the speaker's
// clock. A pitch too high for the sample rate to carry (the 66 kHz of divisor 18) is silence.
class SquareWave {
 public:
  using Time = Speaker::Time;

  static constexpr std::int16_t amplitude = 8000;

  explicit SquareWave(int rate) : rate_(rate) {}

  // The next sample is the one at `time`.
  void restart(Time time);
  // The time of the next sample.
  Time next_time() const { return time_of(samples_); }
  // How many samples it takes for the next one to be at `time` or later; 0 when it is already.
  std::int64_t samples_until(Time time) const;
  // Fills `samples` with the next samples of `schedule`.
  void generate(const SoundSchedule& schedule, std::span<std::int16_t> samples);

 private:
  Time time_of(std::int64_t sample) const;

  int rate_;
  Time origin_{0};
  std::int64_t samples_ = 0;  // since the origin
  double phase_ = 0;          // in cycles of the wave, 0 to 1
};

}  // namespace korvalto::platform::sound
