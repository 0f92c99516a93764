#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <vector>

#include "platform/speaker.h"

namespace korvalto::testing {

// A speaker on a simulated clock: time moves only when the program waits or the test lets it
// pass, so nothing really waits. What the speaker was told to sound is kept as a list of
// changes, each in force from its time on, as the calls left it.
class FakeSpeaker : public platform::Speaker {
 public:
  struct Change {
    Time at{0};
    std::uint16_t divisor = 0;  // 0: silence

    friend bool operator==(const Change&, const Change&) = default;
    friend std::ostream& operator<<(std::ostream& out, const Change& change) {
      return out << change.divisor << " at " << change.at.count() << " ns";
    }
  };

  Time time{0};
  std::vector<Change> changes;
  // The time each wait asked for, in order.
  std::vector<Time> waits;
  // Called at each wait, once the time has moved on.
  std::function<void()> on_wait;

  // The program's own steps take `duration`.
  void pass(Time duration) { time += duration; }
  // The divisor sounding at `at`; 0 when silent.
  std::uint16_t sounding_at(Time at) const;

  Time now() override { return time; }
  void wait_until(Time until) override;
  void sound(std::uint16_t divisor, Time start) override;
  void silence(Time start) override;

 private:
  void change(Time start, std::uint16_t divisor);
};

}  // namespace korvalto::testing
