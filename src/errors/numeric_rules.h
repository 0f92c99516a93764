#pragma once

#include <array>
#include <cstdint>
#include <limits>

namespace korvalto::errors {

// Every number the diary keeps is a single (IEEE 754 binary32). Expressions are evaluated in
// the x87 double-extended format, and a result is rounded to single only when it is stored,
// printed or written. So an expression on weights is written with its first operand made
// Extended, as in `(Extended{weight_sum} + today) / (Extended{weight_count} + 1)`: arithmetic
// on plain floats would round after every operation.
//
// +, - and * of extended values are the built-in operators: with operands that came from
// singles they can neither overflow nor be invalid. Comparisons of singles are the built-in
// ones too: exact, and -0 equals 0.
using Extended = long double;
// Fast-math would drop the NaN tests and reorder sums; the rules need IEEE arithmetic as it
// stands. (The x87 unit has no fused multiply-add, so extended arithmetic is never contracted.)
#ifdef __FAST_MATH__
#error "the numeric rules need IEEE arithmetic: build without -ffast-math"
#endif
static_assert(std::numeric_limits<Extended>::digits == 64,
              "the diary's arithmetic needs the 64-bit significand of the x87 extended format");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "a single is an IEEE 754 binary32");

// Rounds `value` to the nearest single, ties to even. A result below the smallest normal single
// becomes a denormal or zero. Raises 6 when the rounded magnitude exceeds the largest finite
// single, or for a NaN: no stored value is ever an infinity or a NaN.
float store(Extended value);

// Rounds to the nearest whole number, ties to even (2.5 gives 2, -1.5 gives -2). Raises 6 when
// the rounded number lies outside -32768 to 32767 (32767.5 does, -32768.5 does not), or for a
// NaN. Converting the result back to a single is exact.
std::int16_t round_to_whole(Extended value);

// The quotient in extended. Raises 11 for a non-zero value divided by zero and 6 for zero
// divided by zero.
Extended divide(Extended dividend, Extended divisor);

// Puts back the arithmetic settings the rules above rely on: round to nearest, ties to even.
// The error trap calls it after every error.
void restore_arithmetic_settings();

// The counting loop: stores `start` into `counter`, takes `limit` once, then runs `body` while
// the counter is at most the limit, adding 1 (in extended, stored as a single) after each pass.
// The test comes first, so a start above the limit runs the body zero times. At the end the
// counter holds the first value above the limit: 7001 after counting 1 to 7000, or the start
// when the body never ran.
template <class Body>
void counting_loop(float& counter, Extended start, Extended limit, Body body) {
  counter = store(start);
  const float taken_limit = store(limit);
  while (counter <= taken_limit) {
    body();
    counter = store(Extended{counter} + 1);
  }
}

// The weight list of the run: 43 singles with indices 0 to 42, all 0 at start.
class WeightList {
 public:
  static constexpr int size = 43;

  // The entry at `index`, rounded to a whole number first: raises 6 when that rounding does
  // and 9 for a whole number outside 0 to 42.
  float& entry(Extended index);
  float entry(Extended index) const;

 private:
  static std::size_t position(Extended index);

  std::array<float, size> entries_{};
};

}  // namespace korvalto::errors
