#include "errors/numeric_rules.h"

#include <algorithm>
#include <bit>

#include "errors/raised_error.h"
#include "errors/wide_rounding.h"

namespace korvalto::errors {

namespace {

// The one check of the whole-number range, for a rounded value or an integer result.
template <class Whole>
std::int16_t in_sixteen_bits(Whole value) {
  if (value < -32768 || value > 32767) raise(code::overflow);
  return static_cast<std::int16_t>(value);
}

// A single's bits from its sign and its magnitude, a whole multiple of 2^-149 below 2^128:
// `multiple` x 2^last_place, `multiple` at most 2^24.
float single_of(bool negative, std::uint32_t multiple, int last_place) {
  std::uint32_t bits = negative ? 0x80000000u : 0;
  if (multiple != 0) {
    const auto width = static_cast<int>(std::bit_width(multiple));
    const int leading = last_place + width - 1;
    if (leading < -126) {
      bits |= multiple;  // a denormal: its last place is 2^-149
    } else {
      // The leading bit is implied; the 23 after it are the fraction.
      const std::uint32_t fraction =
          width <= 24 ? multiple << (24 - width) : multiple >> (width - 24);
      bits |= static_cast<std::uint32_t>(leading + 127) << 23 | (fraction & 0x7FFFFFu);
    }
  }
  return std::bit_cast<float>(bits);
}

}  // namespace

Single store(Extended value) {
  if (value.is_zero()) return single_of(value.negative(), 0, 0);
  // A single is a whole multiple of its last place: 2^(e - 23) for a leading bit 2^e, and
  // never below 2^-149, the last place of the denormals. The significand's bits below that
  // place (at least 40 of its 64) are rounded away, to the nearest, ties to even.
  const int last_place = std::max(value.exponent() - 23, -149);
  const int dropped = std::min(last_place - (value.exponent() - 63), 65);
  const WideWhole multiple = rounded_shift(value.significand(), dropped);
  // Rounded up past the largest single, (2^24 - 1) x 2^104, is 2^128 or more.
  const auto width = static_cast<int>(std::bit_width(static_cast<std::uint32_t>(multiple)));
  if (last_place + width > 128) raise(code::overflow);
  return single_of(value.negative(), static_cast<std::uint32_t>(multiple), last_place);
}

std::int16_t round_to_whole(Extended value) {
  const Extended whole = nearest_whole(value);
  if (whole < -32768 || whole > 32767) raise(code::overflow);
  // At most 2^15 in magnitude, so its leading bit is one of the 16 bits above its point.
  const int magnitude =
      whole.is_zero() ? 0 : static_cast<int>(whole.significand() >> (63 - whole.exponent()));
  return static_cast<std::int16_t>(whole.negative() ? -magnitude : magnitude);
}

std::int16_t whole_number(int value) {
  return in_sixteen_bits(value);
}

Extended divide(Extended dividend, Extended divisor) {
  if (divisor == 0) raise(dividend == 0 ? code::overflow : code::division_by_zero);
  return rounded_quotient(dividend, divisor);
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
