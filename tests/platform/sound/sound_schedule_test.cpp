#include "platform/sound/sound_schedule.h"

#include <gtest/gtest.h>

namespace korvalto::platform::sound {
namespace {

using namespace std::chrono_literals;
using Time = SoundSchedule::Time;

TEST(SoundSchedule, EachChangeReplacesWhatWasSetFromItsTimeOn) {
  SoundSchedule schedule;
  EXPECT_EQ(schedule.at(0ns), 0);
  EXPECT_EQ(schedule.silent_from(), Time::min());

  schedule.set(10ms, 29829);
  schedule.set(3352ms, 0);
  EXPECT_EQ(schedule.at(9ms), 0);
  EXPECT_EQ(schedule.at(10ms), 29829);
  EXPECT_EQ(schedule.at(3351ms), 29829);
  EXPECT_EQ(schedule.silent_from(), 3352ms);
  EXPECT_EQ(schedule.next_change(10ms), 3352ms);

  // A tone that follows without a gap takes the place of the silence.
  schedule.set(3352ms, 2711);
  schedule.set(3918ms, 0);
  EXPECT_EQ(schedule.at(3352ms), 2711);
  EXPECT_EQ(schedule.silent_from(), 3918ms);

  // Cut off: everything later goes.
  schedule.set(1s, 0);
  EXPECT_EQ(schedule.at(999ms), 29829);
  EXPECT_EQ(schedule.at(3352ms), 0);
  EXPECT_EQ(schedule.silent_from(), 1s);
  EXPECT_EQ(schedule.next_change(1s), Time::max());

  // A sound with no end.
  schedule.set(2s, 18);
  EXPECT_EQ(schedule.silent_from(), Time::max());
}

TEST(SoundSchedule, TwoSchedulesAgreeWhereTheySoundTheSame) {
  SoundSchedule written;
  written.set(10ms, 29829);
  written.set(3352ms, 0);
  SoundSchedule now_set = written;
  EXPECT_TRUE(now_set.agrees(written, 0ns, 4s));

  now_set.set(3352ms, 2711);  // a tone after the end of what was written: no matter
  EXPECT_TRUE(now_set.agrees(written, 0ns, 3352ms));
  EXPECT_FALSE(now_set.agrees(written, 0ns, 3353ms));

  now_set.set(1s, 0);  // cut off inside it
  EXPECT_TRUE(now_set.agrees(written, 0ns, 1s));
  EXPECT_FALSE(now_set.agrees(written, 500ms, 1001ms));
  EXPECT_FALSE(now_set.agrees(written, 2s, 3s));

  // Setting again what was set changes nothing.
  SoundSchedule same = written;
  same.set(3352ms, 0);
  EXPECT_TRUE(same.agrees(written, 0ns, 4s));
  same.set(3352ms, 29829);
  EXPECT_FALSE(same.agrees(written, 0ns, 4s));
}

TEST(SoundSchedule, ThePastIsForgottenUpToTheChangeInForce) {
  SoundSchedule schedule;
  schedule.set(10ms, 29829);
  schedule.set(20ms, 2711);
  schedule.set(30ms, 0);
  schedule.forget_before(25ms);
  EXPECT_EQ(schedule.at(25ms), 2711);
  EXPECT_EQ(schedule.at(30ms), 0);
  EXPECT_EQ(schedule.silent_from(), 30ms);
  schedule.forget_before(40ms);
  EXPECT_EQ(schedule.at(40ms), 0);
  EXPECT_EQ(schedule.silent_from(), 30ms);  // still silent from there on
}

}  // namespace
}  // namespace korvalto::platform::sound
