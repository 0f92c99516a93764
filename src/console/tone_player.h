#pragma once

#include <chrono>
#include <cstdint>
#include <deque>
#include <functional>

#include "errors/number_types.h"
#include "errors/step_hook.h"
#include "platform/speaker.h"

namespace korvalto::console {

// The duration of a tone, in clock ticks (about 18.2 a second): a single-precision number.
using ToneDuration = errors::Single;

// The figures a tone is made of. The duration given to scaled_duration() has passed the tone's
// checks: above 0, and 65,535 at most once rounded to a whole number.
//
// x: 22 x duration rounded to the nearest whole number, ties to even, at most 65,535.
std::uint16_t scaled_duration(ToneDuration duration);
// The tone's length: x + floor(x / 2) sound-clock periods, at most 65,535.
std::uint16_t tone_periods(std::uint16_t scaled);
// The pitch divisor of a frequency of 37 to 32,767 Hz: 1,193,180 / frequency rounded down. A
// frequency of 0 gives 18, a note of about 66 kHz that nobody hears.
std::uint16_t pitch_divisor(std::int16_t frequency);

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

// One record of the tone queue.
struct ToneRecord {
  std::uint8_t kind = 1;  // 1: a tone
  std::uint16_t periods = 0;
  std::uint16_t divisor = 0;
};

// The tone player: the tone queue and the sound clock that plays it, in the background, on the
// speaker. Its time is the speaker's monotonic clock; the player works out from it what the
// sound clock has done since it last looked, and tells the speaker ahead of time when each
// tone starts and ends, so the tones sound for their length while the program goes on.
//
// A wait (for the tone before, or the beep's wait for the player to become idle) calls the step
// hook between slices of at most wait_slice; the hook may end the run by throwing, and the
// player stays as it was, still playing what it played.
class TonePlayer {
 public:
  static constexpr std::chrono::milliseconds wait_slice{20};

  explicit TonePlayer(platform::Speaker& speaker);

  // The control keys stay live while a tone waits: `hook` is the keyboard watch. Without one a
  // wait only waits.
  void set_wait_service(errors::StepHook& hook) { step_hook_ = &hook; }

  // Plays `frequency` Hz for `duration` ticks. The checks come in this order: a negative
  // duration raises error 5; a duration of 0 stops the player and returns; a duration above
  // 65,535 once rounded raises 5; a duration too short to give a period returns at once. Then
  // it waits while the queue count OR the periods left are 2 or more, and only then checks the
  // frequency (37 to 32,767, or 0 for silence; otherwise error 5). Returns once the tone is
  // queued; it sounds on while the program goes on.
  void tone(std::int16_t frequency, ToneDuration duration);
  // The beep's wait: returns once the player is idle.
  void wait_until_idle();
  // Stops the player at once: the loudspeaker off, the queue emptied. A duration of 0, and the
  // end of program.
  void stop();

  // What the player is doing now.
  bool playing();
  int queued_tones();
  std::uint16_t periods_left();

 private:
  // Takes every period of the sound clock that has ended by the speaker's time now.
  void advance();
  // What the player does at the end of each period of the sound clock.
  void end_period();
  // When period `period` (1 for the first) of the running sound clock ends.
  platform::Speaker::Time period_end(std::int64_t period) const;
  // Waits, servicing the control keys, until `done` holds.
  void wait_until(const std::function<bool()>& done);

  platform::Speaker& speaker_;
  errors::StepHook* step_hook_ = nullptr;
  std::deque<ToneRecord> queue_;
  bool playing_ = false;
  std::uint16_t periods_left_ = 0;
  // The sound clock: when it started, and the periods that have ended since.
  platform::Speaker::Time clock_start_{0};
  std::int64_t periods_ended_ = 0;
  // The period at whose end the last tone told to the speaker ends: the next tone queued
  // starts there, and without one the player becomes idle there.
  std::int64_t schedule_end_ = 0;
};

}  // namespace korvalto::console
