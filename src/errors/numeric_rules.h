#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "errors/number_types.h"

namespace korvalto::errors {

// Rounds `value` to the nearest single, ties to even: the one way an expression becomes a
// stored number. A result below the smallest normal single becomes a denormal or zero of its
// sign. Raises 6 when the rounded magnitude exceeds the largest finite single: no stored value
// is ever an infinity or a NaN.
Single store(Extended value);

// Rounds to the nearest whole number, ties to even (2.5 gives 2, -1.5 gives -2). Raises 6 when
// the rounded number lies outside -32768 to 32767 (32767.5 does, -32768.5 does not).
// Converting the result back to a single is exact.
std::int16_t round_to_whole(Extended value);

// A 16-bit whole-number result (the frame's coordinates): raises 6 outside -32768 to 32767.
std::int16_t whole_number(int value);

// The quotient in extended. Raises 11 for a non-zero value divided by zero and 6 for zero
// divided by zero.
Extended divide(Extended dividend, Extended divisor);

// The counting loop: stores `start` into `counter`, takes `limit` once, then runs `body` while
// the counter is at most the limit, adding 1 (in extended, stored as a single) after each pass.
// The test comes first, so a start above the limit runs the body zero times. At the end the
// counter holds the first value above the limit: 7001 after counting 1 to 7000, or the start
// when the body never ran.
template <class Body>
void counting_loop(Single& counter, Extended start, Extended limit, Body body) {
  counter = store(start);
  const Single taken_limit = store(limit);
  while (counter <= taken_limit) {
    body();
    counter = store(counter + 1);
  }
}

// The weight list of the run: 43 singles with indices 0 to 42, all 0 at start.
class WeightList {
 public:
  static constexpr int size = 43;

  // The entry at `index`, rounded to a whole number first: raises 6 when that rounding does
  // and 9 for a whole number outside 0 to 42.
  Single& entry(Extended index);
  Single entry(Extended index) const;

 private:
  static std::size_t position(Extended index);

  std::array<Single, size> entries_{};
};

}  // namespace korvalto::errors
