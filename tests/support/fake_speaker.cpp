/*
 * Keeps a timeline of divisor changes, 0 being silence, against a fake time that moves on only
 * when waited for.
 */
#include "support/fake_speaker.h"

#include <algorithm>

namespace korvalto::testing {

std::uint16_t FakeSpeaker::sounding_at(Time at) const {
  std::uint16_t divisor = 0;
  for (const Change& next : changes) {
    if (next.at > at) break;
    divisor = next.divisor;
  }
  return divisor;
}

void FakeSpeaker::wait_until(Time until) {
  waits.push_back(until);
  time = std::max(time, until);
  if (on_wait) on_wait();
}

void FakeSpeaker::sound(std::uint16_t divisor, Time start) {
  change(start, divisor);
}

void FakeSpeaker::silence(Time start) {
  change(start, 0);
}

void FakeSpeaker::change(Time start, std::uint16_t divisor) {
  start = std::max(start, time);  // a start already past takes effect now
  // A new change replaces those at or after its start: 10 and 20, then 15, leaves 10 and 15. This
  // keeps the list in time order, which sounding_at needs to stop early.
  std::erase_if(changes, [start](const Change& kept) { return kept.at >= start; });
  changes.push_back({start, divisor});
}

}  // namespace korvalto::testing
