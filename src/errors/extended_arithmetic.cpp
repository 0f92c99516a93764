// The Extended type's arithmetic, in whole numbers: each operation forms its result exactly
// (or, for a quotient, with every bit that decides the rounding) in 128 bits, and rounds it
// once to a 64-bit significand.
#include <bit>
#include <utility>

#include "errors/number_types.h"
#include "errors/raised_error.h"
#include "errors/wide_rounding.h"

namespace korvalto::errors {

namespace {

using Wide = WideWhole;

int leading_bit(Wide magnitude) {
  const auto high = static_cast<std::uint64_t>(magnitude >> 64);
  const auto low = static_cast<std::uint64_t>(magnitude);
  return high != 0 ? 127 - std::countl_zero(high) : 63 - std::countl_zero(low);
}

// magnitude x 2^unit_exponent, rounded to 64 significant bits: to the nearest, and halfway
// between two to the one whose last bit is 0.
Extended rounded(bool negative, int unit_exponent, Wide magnitude) {
  if (magnitude == 0) return Extended::from_parts(negative, 0, 0);
  const int top = leading_bit(magnitude);
  if (top <= 63) {
    return Extended::from_parts(negative, unit_exponent + top,
                                static_cast<std::uint64_t>(magnitude) << (63 - top));
  }
  Wide kept = rounded_shift(magnitude, top - 63);
  int exponent = unit_exponent + top;
  if (kept >> 64 != 0) {  // all ones rounded up: the next power of two
    kept >>= 1;
    ++exponent;
  }
  return Extended::from_parts(negative, exponent, static_cast<std::uint64_t>(kept));
}

// The power of two of a value's last significand bit.
int unit_exponent(Extended value) {
  return value.exponent() - 63;
}

bool smaller_magnitude(Extended left, Extended right) {
  if (left.exponent() != right.exponent()) return left.exponent() < right.exponent();
  return left.significand() < right.significand();
}

// `value` shifted right, with every bit shifted out kept as a 1 in the last place (the sticky
// bit), which is all that the rounding of a sum still needs of them.
Wide shifted_right_sticky(Wide value, int shift) {
  if (shift == 0) return value;
  if (shift >= 128) return value != 0 ? 1 : 0;
  const Wide lost = value & ((Wide{1} << shift) - 1);
  return (value >> shift) | (lost != 0 ? 1 : 0);
}

// -1, 0 or 1.
int sign_of(Extended value) {
  if (value.is_zero()) return 0;
  return value.negative() ? -1 : 1;
}

}  // namespace

Extended::Extended(int whole) {
  const bool below_zero = whole < 0;
  // Taken as unsigned first, so that the most negative int has its magnitude too.
  const auto bits = static_cast<std::uint64_t>(static_cast<std::uint32_t>(whole));
  const std::uint64_t magnitude = below_zero ? (~bits + 1) & 0xFFFFFFFFu : bits;
  *this = from_parts(below_zero, 63, magnitude);
}

Extended::Extended(float value) {
  const auto bits = std::bit_cast<std::uint32_t>(value);
  const bool below_zero = (bits >> 31) != 0;
  const int biased_exponent = static_cast<int>((bits >> 23) & 0xFF);
  const std::uint32_t fraction = bits & 0x7FFFFFu;
  if (biased_exponent == 0xFF) raise(code::overflow);  // an infinity or a NaN
  // A normal single is (2^23 + fraction) x 2^(biased - 150), a denormal fraction x 2^-149.
  const std::uint64_t whole_significand = biased_exponent == 0 ? fraction : fraction | 0x800000u;
  const int last_bit = biased_exponent == 0 ? -149 : biased_exponent - 150;
  *this = from_parts(below_zero, last_bit + 63, whole_significand);
}

Extended::Extended(Single value) : Extended(value.value()) {}

Extended Extended::from_parts(bool negative, int exponent, std::uint64_t significand) {
  Extended value;
  value.negative_ = negative;
  if (significand == 0) return value;
  const int shift = std::countl_zero(significand);
  value.significand_ = significand << shift;
  value.exponent_ = exponent - shift;
  return value;
}

Extended operator+(Extended left, Extended right) {
  if (left.is_zero() && right.is_zero()) {
    return Extended::from_parts(left.negative() && right.negative(), 0, 0);
  }
  if (right.is_zero()) return left;
  if (left.is_zero()) return right;
  if (smaller_magnitude(left, right)) std::swap(left, right);
  // The larger significand is placed 62 bits up, which leaves room for a carry below bit 127,
  // and the smaller one aligned under it.
  constexpr int guard_bits = 62;
  const Wide larger = Wide{left.significand()} << guard_bits;
  const Wide smaller = shifted_right_sticky(Wide{right.significand()} << guard_bits,
                                            left.exponent() - right.exponent());
  const bool same_signs = left.negative() == right.negative();
  const Wide magnitude = same_signs ? larger + smaller : larger - smaller;
  if (magnitude == 0) return Extended();  // x + -x is +0
  return rounded(left.negative(), unit_exponent(left) - guard_bits, magnitude);
}

Extended operator-(Extended operand) {
  return Extended::from_parts(!operand.negative(), operand.exponent(), operand.significand());
}

Extended operator-(Extended left, Extended right) {
  return left + -right;
}

Extended operator*(Extended left, Extended right) {
  const bool negative = left.negative() != right.negative();
  const Wide product = Wide{left.significand()} * right.significand();
  return rounded(negative, unit_exponent(left) + unit_exponent(right), product);
}

Extended rounded_quotient(Extended dividend, Extended divisor) {
  const bool negative = dividend.negative() != divisor.negative();
  if (dividend.is_zero()) return Extended::from_parts(negative, 0, 0);
  // The significands' quotient lies between 1/2 and 2, so 2^64 times it, the whole-number part
  // of a 128-bit division, has 64 or 65 bits. One step of long division more gives a bit more,
  // so that the rounding to 64 bits sees its guard bit, and a remainder left over is one last
  // bit below them, the sticky bit.
  const Wide divisor_significand = divisor.significand();
  const Wide numerator = Wide{dividend.significand()} << 64;
  Wide quotient = numerator / divisor_significand;
  Wide remainder = numerator % divisor_significand;
  quotient <<= 1;
  remainder <<= 1;
  if (remainder >= divisor_significand) {
    remainder -= divisor_significand;
    quotient |= 1;
  }
  quotient = (quotient << 1) | (remainder != 0 ? 1 : 0);
  // Its last bit stands for 2^-66 of dividend / divisor.
  constexpr int quotient_bits = 66;
  const int exponent_difference = dividend.exponent() - divisor.exponent();
  return rounded(negative, exponent_difference - quotient_bits, quotient);
}

Extended nearest_whole(Extended value) {
  if (value.is_zero() || unit_exponent(value) >= 0) return value;  // whole already
  const int fraction_bits = -unit_exponent(value);
  if (fraction_bits > 64) return Extended::from_parts(value.negative(), 0, 0);  // below 1/2
  return rounded(value.negative(), 0, rounded_shift(value.significand(), fraction_bits));
}

std::weak_ordering operator<=>(Extended left, Extended right) {
  const int left_sign = sign_of(left);
  const int right_sign = sign_of(right);
  if (left_sign != right_sign || left_sign == 0) return left_sign <=> right_sign;
  if (left.exponent() == right.exponent() && left.significand() == right.significand()) {
    return std::weak_ordering::equivalent;
  }
  const bool smaller = smaller_magnitude(left, right);
  // Among negative values the smaller magnitude is the greater value.
  return smaller == (left_sign > 0) ? std::weak_ordering::less : std::weak_ordering::greater;
}

bool operator==(Extended left, Extended right) {
  return (left <=> right) == 0;
}

}  // namespace korvalto::errors
