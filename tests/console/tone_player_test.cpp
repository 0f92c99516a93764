#include "console/tone_player.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <stdexcept>

#include "console/text_screen.h"
#include "support/fake_platform.h"
#include "support/fake_speaker.h"
#include "support/number_printing.h"
#include "support/raised_code.h"

namespace korvalto::console {
namespace {

using namespace std::chrono_literals;
using Time = platform::Speaker::Time;
using Change = testing::FakeSpeaker::Change;
using Changes = std::vector<Change>;
using testing::code_of;

constexpr std::uint16_t illegal_function_call = 5;

// When period `period` of a sound clock started at `start` ends.
Time period_end(std::int64_t period, Time start = Time{0}) {
  return start + sound_clock_time(period);
}

double seconds(Time duration) {
  return std::chrono::duration<double>(duration).count();
}

TEST(SoundClock, TicksAt582HzAndKeepsTimeOverLongRuns) {
  EXPECT_EQ(sound_clock_time(0), 0ns);
  EXPECT_EQ(sound_clock_time(1), 1'716'418ns);  // 2048 / 1,193,182 s, rounded down
  EXPECT_NEAR(1 / seconds(sound_clock_time(1'000'000)) * 1'000'000, 582.608, 0.001);
  EXPECT_EQ(sound_clock_time(1'193'182), 2048s);
  EXPECT_EQ(sound_clock_time(2 * 1'193'182 + 1), 4096s + 1'716'418ns);
}

struct Figures {
  ToneDuration duration;
  std::uint16_t scaled;
  std::uint16_t periods;
};

TEST(ToneFigures, TheDurationBecomesPeriodsOfTheSoundClock) {
  const Figures cases[] = {
      {59.0f, 1298, 1947},       // the diary's tone
      {1.0f, 22, 33},            // one tick is 33 periods, 56.64 ms
      {0.02f, 0, 0},             // 0.44: nothing to play
      {0.03f, 1, 1},             // 0.66: one period
      {0.25f, 6, 9},             // 5.5, a tie, goes to the even 6
      {0.75f, 16, 24},           // 16.5 goes to the even 16
      {1500.0f, 33000, 49500},   // far beyond a 16-bit whole number: no overflow
      {2978.75f, 65532, 65535},  // 65,532.5 goes to the even 65,532; the length is capped
      {65535.0f, 65535, 65535},  // x capped at 65,535
      {65535.4f, 65535, 65535},  // the longest duration accepted
  };
  for (const Figures& figures : cases) {
    EXPECT_EQ(scaled_duration(figures.duration), figures.scaled) << figures.duration;
    EXPECT_EQ(tone_periods(figures.scaled), figures.periods) << figures.duration;
  }
}

TEST(ToneFigures, ThePitchDivisor) {
  const std::pair<std::int16_t, std::uint16_t> cases[] = {
      {40, 29829}, {37, 32248}, {1000, 1193}, {32767, 36}, {0, 18}};
  for (const auto& [frequency, divisor] : cases) {
    EXPECT_EQ(pitch_divisor(frequency), divisor) << frequency;
  }
  EXPECT_NEAR(1'193'182.0 / pitch_divisor(40), 40.0007, 0.00005);
  EXPECT_NEAR(1'193'182.0 / pitch_divisor(0), 66'288, 1);
}

class TonePlayerTest : public ::testing::Test {
 protected:
  testing::FakeSpeaker speaker;
  TonePlayer player{speaker};

  std::uint16_t tone(std::int16_t frequency, ToneDuration duration) {
    return code_of([&] { player.tone(frequency, duration); });
  }
};

TEST_F(TonePlayerTest, TheDiarysToneSoundsFor3342MsAt40Hz) {
  EXPECT_EQ(tone(40, 59.0f), 0);
  // It returns at once and sounds in the background: 1,947 periods from the end of the sound
  // clock's first period.
  EXPECT_EQ(speaker.time, 0ns);
  EXPECT_TRUE(speaker.waits.empty());
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {period_end(1948), 0}}));
  EXPECT_EQ(std::lround(seconds(period_end(1948) - period_end(1)) * 1000), 3342);
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(player.queued_tones(), 1);

  speaker.pass(period_end(1));
  EXPECT_EQ(player.queued_tones(), 0);
  EXPECT_EQ(player.periods_left(), 1947);
  speaker.time = period_end(1947);
  EXPECT_EQ(player.periods_left(), 1);
  speaker.time = period_end(1948) - 1ns;
  EXPECT_TRUE(player.playing());
  speaker.time = period_end(1948);
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(player.periods_left(), 0);
}

TEST_F(TonePlayerTest, TheSecondToneWaitsForTheFirstsLastPeriodAndFollowsWithoutAGap) {
  EXPECT_EQ(tone(40, 59.0f), 0);
  speaker.pass(5ms);  // the program's steps after the first tone
  EXPECT_EQ(tone(440, 10.0f), 0);
  // It waited until the first tone was in its last period...
  EXPECT_EQ(speaker.time, period_end(1947));
  // ...and starts where the first ends: 220 x 1.5 = 330 periods of 1,193,180 / 440.
  EXPECT_EQ(speaker.changes,
            (Changes{{period_end(1), 29829}, {period_end(1948), 2711}, {period_end(2278), 0}}));
  speaker.time = period_end(1948);
  EXPECT_EQ(player.periods_left(), 330);
  EXPECT_EQ(player.queued_tones(), 0);
}

TEST_F(TonePlayerTest, AToneJustQueuedDoesNotHoldTheNextOne) {
  // Before the first period ends, the queue holds one tone and none is counting down: the
  // second tone is queued behind it at once; the third waits for the first's last period.
  EXPECT_EQ(tone(40, 59.0f), 0);
  EXPECT_EQ(tone(440, 10.0f), 0);
  EXPECT_TRUE(speaker.waits.empty());
  EXPECT_EQ(player.queued_tones(), 2);
  EXPECT_EQ(tone(880, 10.0f), 0);
  EXPECT_EQ(speaker.time, period_end(1947));
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829},
                                      {period_end(1948), 2711},
                                      {period_end(2278), 1355},
                                      {period_end(2608), 0}}));
}

TEST_F(TonePlayerTest, DurationZeroSilencesASoundingToneAtOnce) {
  EXPECT_EQ(tone(40, 59.0f), 0);
  speaker.pass(1s);
  EXPECT_EQ(tone(40, 0.0f), 0);
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {1s, 0}}));
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(player.queued_tones(), 0);
  EXPECT_EQ(speaker.time, 1s);

  // The next tone starts a fresh sound clock.
  EXPECT_EQ(tone(40, 1.0f), 0);
  EXPECT_TRUE(speaker.waits.empty());
  EXPECT_EQ(speaker.changes.back(), (Change{period_end(34, 1s), 0}));
}

TEST_F(TonePlayerTest, ADurationTooShortForAPeriodPlaysNothing) {
  EXPECT_EQ(tone(40, 0.02f), 0);
  EXPECT_TRUE(speaker.changes.empty());
  EXPECT_FALSE(player.playing());

  EXPECT_EQ(tone(40, 0.03f), 0);
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {period_end(2), 0}}));
  speaker.time = period_end(2) - 1ns;
  EXPECT_TRUE(player.playing());
  speaker.time = period_end(2);
  EXPECT_FALSE(player.playing());
}

TEST_F(TonePlayerTest, TheFrequencyLiesIn37To32767OrIsZero) {
  const std::int16_t refused[] = {36, 1, -1, -32768};
  for (std::int16_t frequency : refused) {
    EXPECT_EQ(tone(frequency, 59.0f), illegal_function_call) << frequency;
    EXPECT_TRUE(speaker.changes.empty()) << frequency;
    EXPECT_FALSE(player.playing()) << frequency;
  }
  const std::pair<std::int16_t, std::uint16_t> accepted[] = {{37, 32248}, {32767, 36}, {0, 18}};
  for (const auto& [frequency, divisor] : accepted) {
    speaker.changes.clear();
    EXPECT_EQ(tone(frequency, 0.03f), 0) << frequency;
    EXPECT_EQ(speaker.sounding_at(speaker.time + period_end(1)), divisor) << frequency;
    player.stop();
  }
}

TEST_F(TonePlayerTest, FrequencyZeroHoldsThePlayerInSilenceForTheToneLength) {
  EXPECT_EQ(tone(0, 59.0f), 0);
  // The divisor 18 sounds at about 66 kHz: silence, for the whole length of the tone.
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 18}, {period_end(1948), 0}}));
  player.wait_until_idle();
  EXPECT_EQ(speaker.time, period_end(1948));
}

TEST_F(TonePlayerTest, ADurationBelowZeroOrAbove65535RaisesError5) {
  const ToneDuration refused[] = {-1.0f,    -0.01f, 65535.5f,
                                  65536.0f, 1.0e9f, std::numeric_limits<float>::infinity()};
  for (ToneDuration duration : refused) {
    EXPECT_EQ(tone(40, duration), illegal_function_call) << duration;
    EXPECT_TRUE(speaker.changes.empty()) << duration;
  }
  // Minus zero is no negative duration: it stops the player like 0.
  EXPECT_EQ(tone(40, -0.0f), 0);
  EXPECT_EQ(speaker.changes, (Changes{{0ns, 0}}));
  speaker.changes.clear();
  EXPECT_EQ(tone(40, 65535.4f), 0);
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {period_end(65536), 0}}));
  EXPECT_NEAR(seconds(period_end(65535)), 112.5, 0.05);
}

TEST_F(TonePlayerTest, TheDurationIsCheckedBeforeTheWaitAndTheFrequencyAfterIt) {
  // Both wrong: the duration's error comes first; a duration that stops or plays nothing
  // returns before the frequency is looked at.
  EXPECT_EQ(tone(36, -1.0f), illegal_function_call);
  EXPECT_EQ(tone(36, 0.02f), 0);
  EXPECT_TRUE(speaker.changes.empty());

  EXPECT_EQ(tone(40, 59.0f), 0);
  speaker.pass(5ms);
  EXPECT_EQ(tone(36, 70000.0f), illegal_function_call);
  EXPECT_EQ(speaker.time, 5ms);  // refused before waiting for the sounding tone
  EXPECT_EQ(tone(36, 59.0f), illegal_function_call);
  EXPECT_EQ(speaker.time, period_end(1947));  // refused only after the wait
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {period_end(1948), 0}}));
  EXPECT_EQ(tone(36, 0.0f), 0);
  EXPECT_FALSE(player.playing());
}

TEST_F(TonePlayerTest, TheBeepWaitsForASoundingToneAndSoundsAfterIt) {
  testing::RecordingDisplay display;
  TextScreen screen{display, player};
  std::vector<int> bells_while_waiting;
  speaker.on_wait = [&] { bells_while_waiting.push_back(display.bells); };

  screen.beep();  // no tone: at once
  EXPECT_TRUE(speaker.waits.empty());
  EXPECT_EQ(display.bells, 1);

  EXPECT_EQ(tone(40, 59.0f), 0);
  speaker.pass(1s);
  screen.write_text("\a");  // a code 7 printed is the same beep
  EXPECT_EQ(speaker.time, period_end(1948));
  EXPECT_EQ(display.bells, 2);
  EXPECT_EQ(display.calls.back(), "bell");
  ASSERT_FALSE(bells_while_waiting.empty());
  for (int bells : bells_while_waiting) EXPECT_EQ(bells, 1);  // none rang while it sounded

  speaker.pass(1s);  // long after the tone: the beep goes at once
  const std::size_t waits = speaker.waits.size();
  screen.beep();
  EXPECT_EQ(speaker.waits.size(), waits);
  EXPECT_EQ(display.bells, 3);
}

// A step hook that runs `action` at every call.
struct StepHookDoing : errors::StepHook {
  explicit StepHookDoing(std::function<void()> to_do) : action(std::move(to_do)) {}
  void step_hook() override { action(); }
  std::function<void()> action;
};

TEST_F(TonePlayerTest, TheControlKeysAreServicedEvery20MsWhileAToneWaits) {
  std::vector<Time> serviced;
  StepHookDoing hook([&] { serviced.push_back(speaker.time); });
  player.set_wait_service(hook);
  EXPECT_EQ(tone(40, 59.0f), 0);
  EXPECT_TRUE(serviced.empty());  // no wait, no service
  speaker.pass(5ms);
  EXPECT_EQ(tone(440, 10.0f), 0);

  ASSERT_GE(serviced.size(), 160u);  // 3.337 s in slices of 20 ms
  Time before = 5ms;
  for (Time at : serviced) {
    EXPECT_LE(at - before, 20ms);
    before = at;
  }
  EXPECT_EQ(serviced.back(), period_end(1947));
}

TEST_F(TonePlayerTest, AServiceThatEndsTheRunLeavesThePlayerPlaying) {
  int services = 0;
  StepHookDoing hook([&] {
    if (++services == 3) throw std::runtime_error("break");
  });
  player.set_wait_service(hook);
  EXPECT_EQ(tone(40, 59.0f), 0);
  speaker.pass(5ms);
  EXPECT_THROW(player.tone(440, 10.0f), std::runtime_error);

  // The first tone plays on as it was told; the second was never queued.
  EXPECT_EQ(speaker.changes, (Changes{{period_end(1), 29829}, {period_end(1948), 0}}));
  EXPECT_TRUE(player.playing());
  EXPECT_EQ(player.queued_tones(), 0);
  EXPECT_EQ(speaker.time, 65ms);                // the third service, after three slices
  EXPECT_EQ(player.periods_left(), 1947 - 36);  // 37 periods have ended by 65 ms

  // The end of program stops it.
  player.stop();
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(speaker.changes.back(), (Change{speaker.time, 0}));
  EXPECT_EQ(speaker.sounding_at(period_end(1947)), 0);
}

TEST_F(TonePlayerTest, StoppingAnIdlePlayerChangesNothing) {
  player.stop();
  EXPECT_EQ(speaker.changes, (Changes{{0ns, 0}}));
  EXPECT_FALSE(player.playing());
  EXPECT_EQ(tone(40, 1.0f), 0);
  EXPECT_TRUE(player.playing());
}

}  // namespace
}  // namespace korvalto::console
