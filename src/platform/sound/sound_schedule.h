#pragma once

#include <cstdint>
#include <vector>

#include "platform/speaker.h"

namespace korvalto::platform::sound {

// What the loudspeaker is to do over time: a list of changes in time order, each in force from
// its time until the next. Before the first change the speaker is silent.
class SoundSchedule {
 public:
  using Time = Speaker::Time;

  // From `start` on, `divisor` (0 for silence), in place of every change at `start` or later.
  void set(Time start, std::uint16_t divisor);
  // The divisor in force at `at`; 0 while silent.
  std::uint16_t at(Time at) const;
  // The first change after `after`, or Time::max() when there is none.
  Time next_change(Time after) const;
  // The time from which the speaker stays silent for good: Time::min() when nothing ever
  // sounds, Time::max() when the last change is a sound.
  Time silent_from() const;
  // Whether `other` sounds the same as this from `from` up to `until`.
  bool agrees(const SoundSchedule& other, Time from, Time until) const;
  // Drops the changes that cannot matter from `time` on: those before the one in force then.
  void forget_before(Time time);

 private:
  struct Change {
    Time at;
    std::uint16_t divisor;

    friend bool operator==(const Change&, const Change&) = default;
  };
  // The changes after `from` and before `until`.
  std::vector<Change> between(Time from, Time until) const;

  std::vector<Change> changes_;
};

}  // namespace korvalto::platform::sound
