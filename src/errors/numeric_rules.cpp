#include "errors/numeric_rules.h"

#include <cfenv>
#include <cmath>

#include "errors/raised_error.h"

namespace korvalto::errors {

namespace {

// The smallest magnitude that rounds past the largest finite single: that single plus half of
// its last place, (2^25 - 1) * 2^103. The tie itself rounds to the even neighbour, 2^128.
constexpr Extended single_overflow_threshold =
    static_cast<Extended>(std::numeric_limits<float>::max()) + 0x1p103L;

}  // namespace

float store(Extended value) {
  // Written as "not below" so that a NaN fails the test too.
  if (!(std::fabs(value) < single_overflow_threshold)) raise(code::overflow);
  return static_cast<float>(value);
}

std::int16_t round_to_whole(Extended value) {
  if (std::isnan(value)) raise(code::overflow);
  const Extended whole = std::nearbyint(value);
  if (whole < -32768 || whole > 32767) raise(code::overflow);
  return static_cast<std::int16_t>(whole);
}

Extended divide(Extended dividend, Extended divisor) {
  if (divisor == 0)
    raise(dividend == 0 || std::isnan(dividend) ? code::overflow : code::division_by_zero);
  const Extended quotient = dividend / divisor;
  if (!std::isfinite(quotient)) raise(code::overflow);
  return quotient;
}

void restore_arithmetic_settings() {
  std::fesetround(FE_TONEAREST);
}

float& WeightList::entry(Extended index) {
  return entries_[position(index)];
}

float WeightList::entry(Extended index) const {
  return entries_[position(index)];
}

std::size_t WeightList::position(Extended index) {
  const std::int16_t whole = round_to_whole(index);
  if (whole < 0 || whole >= size) raise(code::subscript_out_of_range);
  return static_cast<std::size_t>(whole);
}

}  // namespace korvalto::errors
