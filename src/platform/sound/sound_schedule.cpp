#include "platform/sound/sound_schedule.h"

#include <algorithm>

namespace korvalto::platform::sound {

void SoundSchedule::set(Time start, std::uint16_t divisor) {
  std::erase_if(changes_, [start](const Change& change) { return change.at >= start; });
  if (at(start) == divisor) return;  // nothing changes there
  changes_.push_back({start, divisor});
}

std::uint16_t SoundSchedule::at(Time at) const {
  std::uint16_t divisor = 0;
  for (const Change& change : changes_) {
    if (change.at > at) break;
    divisor = change.divisor;
  }
  return divisor;
}

SoundSchedule::Time SoundSchedule::next_change(Time after) const {
  for (const Change& change : changes_) {
    if (change.at > after) return change.at;
  }
  return Time::max();
}

SoundSchedule::Time SoundSchedule::silent_from() const {
  if (changes_.empty()) return Time::min();
  if (changes_.back().divisor != 0) return Time::max();
  return changes_.back().at;
}

bool SoundSchedule::agrees(const SoundSchedule& other, Time from, Time until) const {
  if (from >= until) return true;
  // set() never keeps a change that changes nothing, so the same sound has the same changes.
  return at(from) == other.at(from) && between(from, until) == other.between(from, until);
}

std::vector<SoundSchedule::Change> SoundSchedule::between(Time from, Time until) const {
  std::vector<Change> inside;
  for (const Change& change : changes_) {
    if (change.at > from && change.at < until) inside.push_back(change);
  }
  return inside;
}

void SoundSchedule::forget_before(Time time) {
  // The last change at or before `time` is the one in force then; everything before it goes.
  auto in_force = std::find_if(changes_.rbegin(), changes_.rend(),
                               [time](const Change& change) { return change.at <= time; });
  if (in_force == changes_.rend()) return;
  changes_.erase(changes_.begin(), std::prev(in_force.base()));
}

}  // namespace korvalto::platform::sound
