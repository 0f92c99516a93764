#include "errors/numeric_rules.h"

#include <cfenv>
#include <cmath>
#include <limits>

#include "errors/raised_error.h"

namespace korvalto::errors {

namespace {

// The smallest magnitude that rounds past the largest finite single: that single plus half of
// its last place, (2^25 - 1) * 2^103. The tie itself rounds to the even neighbour, 2^128.
constexpr long double single_overflow_threshold =
    static_cast<long double>(std::numeric_limits<float>::max()) + 0x1p103L;

// The one check of the whole-number range, for a rounded value or an integer result.
template <class Whole>
std::int16_t in_sixteen_bits(Whole value) {
  if (value < -32768 || value > 32767) raise(code::overflow);
  return static_cast<std::int16_t>(value);
}

}  // namespace

Single store(Extended value) {
  // Written as "not below" so that a NaN fails the test too.
  if (!(std::fabs(value.value()) < single_overflow_threshold)) raise(code::overflow);
  return static_cast<float>(value.value());
}

// The whole number nearest `value` in the rounding in force (to nearest, ties to even), as
// nearbyint gives it but without the maths library, which a run would otherwise load at every
// start: beside 2^63 an extended value has no fraction bits left, so adding 2^63 and taking it
// away again rounds. A value that large is whole already.
Extended nearest_whole(Extended value) {
  constexpr long double no_fraction_left = 0x1p63L;
  const long double number = value.value();
  if (!(std::fabs(number) < no_fraction_left)) return number;
  return number < 0 ? (number - no_fraction_left) + no_fraction_left
                    : (number + no_fraction_left) - no_fraction_left;
}

std::int16_t round_to_whole(Extended value) {
  if (std::isnan(value.value())) raise(code::overflow);
  return in_sixteen_bits(nearest_whole(value).value());
}

std::int16_t whole_number(int value) {
  return in_sixteen_bits(value);
}

Extended divide(Extended dividend, Extended divisor) {
  if (divisor == 0) {
    raise(dividend == 0 || std::isnan(dividend.value()) ? code::overflow : code::division_by_zero);
  }
  const long double quotient = dividend.value() / divisor.value();
  if (!std::isfinite(quotient)) raise(code::overflow);
  return quotient;
}

void restore_arithmetic_settings() {
#if defined(__x86_64__)
  // Both arithmetic units round to nearest again, their rounding-control bits cleared: the x87
  // (the extended format) and SSE (single and double). Done here rather than by fesetround(),
  // which lives in the maths library that every start of the diary would then load.
  std::uint16_t x87_control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(x87_control));
  x87_control = static_cast<std::uint16_t>(x87_control & ~0x0C00u);
  __asm__ __volatile__("fldcw %0" : : "m"(x87_control));
  __builtin_ia32_ldmxcsr(__builtin_ia32_stmxcsr() & ~0x6000u);
#else
  std::fesetround(FE_TONEAREST);
#endif
}

Single& WeightList::entry(Extended index) {
  return entries_[position(index)];
}

Single WeightList::entry(Extended index) const {
  return entries_[position(index)];
}

std::size_t WeightList::position(Extended index) {
  const std::int16_t whole = round_to_whole(index);
  if (whole < 0 || whole >= size) raise(code::subscript_out_of_range);
  return static_cast<std::size_t>(whole);
}

}  // namespace korvalto::errors
