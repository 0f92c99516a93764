#include "console/tone_player.h"

#include <algorithm>
#include <cmath>

#include "errors/raised_error.h"

namespace korvalto::console {
namespace {

constexpr double longest_duration = 65'535;
constexpr std::int32_t largest_count = 65'535;
constexpr std::int16_t lowest_frequency = 37;
// 1,193,180 rather than the timer's 1,193,182: the divisor is reckoned from the rounder figure.
constexpr std::int32_t divisor_dividend = 1'193'180;
constexpr std::uint16_t silent_divisor = 18;

// The tone's own rounding, over the whole range of a duration: to the nearest whole number,
// ties to even.
double round_half_even(double value) {
  const double whole = std::floor(value);
  const double fraction = value - whole;
  if (fraction > 0.5) return whole + 1;
  if (fraction < 0.5) return whole;
  return std::fmod(whole, 2.0) == 0 ? whole : whole + 1;
}

}  // namespace

std::uint16_t scaled_duration(ToneDuration duration) {
  // 22 times a single is exact in a double.
  const double scaled = round_half_even(22.0 * static_cast<double>(duration.value()));
  return static_cast<std::uint16_t>(std::min(scaled, double{largest_count}));
}

std::uint16_t tone_periods(std::uint16_t scaled) {
  return static_cast<std::uint16_t>(std::min(scaled + scaled / 2, largest_count));
}

std::uint16_t pitch_divisor(std::int16_t frequency) {
  if (frequency == 0) return silent_divisor;
  return static_cast<std::uint16_t>(divisor_dividend / frequency);
}

TonePlayer::TonePlayer(platform::Speaker& speaker) : speaker_(speaker) {}

void TonePlayer::tone(std::int16_t frequency, ToneDuration duration) {
  const double ticks = static_cast<double>(duration.value());
  if (!(ticks >= 0)) errors::raise(errors::code::illegal_function_call);
  if (ticks == 0) {
    stop();
    return;
  }
  if (!(round_half_even(ticks) <= longest_duration)) {
    errors::raise(errors::code::illegal_function_call);
  }
  const std::uint16_t scaled = scaled_duration(duration);
  if (scaled == 0) return;
  // The new tone waits until the one before is in its last period (or has only just been
  // queued), so that tones follow one another without a gap.
  wait_until([this] { return (static_cast<unsigned>(queue_.size()) | periods_left_) < 2; });
  if (frequency != 0 && frequency < lowest_frequency) {
    errors::raise(errors::code::illegal_function_call);
  }

  const ToneRecord record{1, tone_periods(scaled), pitch_divisor(frequency)};
  if (!playing_) {
    // The sound clock starts now; its first period ends before the first tone is taken.
    playing_ = true;
    clock_start_ = speaker_.now();
    periods_ended_ = 0;
    periods_left_ = 0;
    schedule_end_ = 1;
  }
  queue_.push_back(record);
  // The tone is taken from the queue at the end of the period where the one before it ends.
  speaker_.sound(record.divisor, period_end(schedule_end_));
  schedule_end_ += record.periods;
  speaker_.silence(period_end(schedule_end_));
}

void TonePlayer::wait_until_idle() {
  wait_until([this] { return !playing_; });
}

void TonePlayer::stop() {
  queue_.clear();
  periods_left_ = 0;
  playing_ = false;
  speaker_.silence(speaker_.now());
}

bool TonePlayer::playing() {
  advance();
  return playing_;
}

int TonePlayer::queued_tones() {
  advance();
  return static_cast<int>(queue_.size());
}

std::uint16_t TonePlayer::periods_left() {
  advance();
  return periods_left_;
}

void TonePlayer::advance() {
  const platform::Speaker::Time now = speaker_.now();
  while (playing_) {
    if (periods_left_ > 1) {
      // Periods that only count down are taken in one go, up to the one that leaves a single
      // period: the last period that has ended by now, found by halving.
      const std::int64_t last = periods_ended_ + periods_left_ - 1;
      std::int64_t low = periods_ended_;
      std::int64_t high = last;
      while (low < high) {
        const std::int64_t middle = low + (high - low + 1) / 2;
        if (period_end(middle) <= now) {
          low = middle;
        } else {
          high = middle - 1;
        }
      }
      periods_left_ = static_cast<std::uint16_t>(periods_left_ - (low - periods_ended_));
      periods_ended_ = low;
      if (low < last) return;
    }
    if (period_end(periods_ended_ + 1) > now) return;
    ++periods_ended_;
    end_period();
  }
}

void TonePlayer::end_period() {
  if (periods_left_ > 0) {
    --periods_left_;
    if (periods_left_ > 0) return;
  }
  if (queue_.empty()) {
    playing_ = false;  // the speaker was told when to fall silent
    return;
  }
  periods_left_ = queue_.front().periods;
  queue_.pop_front();
}

platform::Speaker::Time TonePlayer::period_end(std::int64_t period) const {
  return clock_start_ + sound_clock_time(period);
}

void TonePlayer::wait_until(const std::function<bool()>& done) {
  advance();
  while (!done()) {
    // Wake for the control keys, or where the player next does more than count down.
    const std::int64_t next_change = periods_ended_ + std::max(periods_left_ - 1, 1);
    speaker_.wait_until(
        std::min(speaker_.now() + platform::Speaker::Time(wait_slice), period_end(next_change)));
    if (step_hook_) step_hook_->step_hook();
    advance();
  }
}

}  // namespace korvalto::console
