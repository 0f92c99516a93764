/*
 * Works out on the x87 unit the outcomes that the diary's extended arithmetic is held against.
 * Operands go in through to_x87 as raw bytes, the hardware computes in long double, and each
 * result either comes back through from_x87 or is narrowed to a single or a whole number, with an
 * error code where it does not fit. Rounding follows the unit's control word, which nothing here
 * sets: x87_rounds_to_nearest_extended reads it, so a caller asks that before relying on the
 * results.
 */
#include "x87_reference.h"

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <stdexcept>

#include "errors/raised_error.h"

namespace korvalto::fuzz {

namespace {

// The byte copies below touch 8 + 2 bytes, and 64 digits rules out a long double that is a plain
// double or a quad.
static_assert(sizeof(long double) >= 10 && std::numeric_limits<long double>::digits == 64,
              "the x87 reference needs the x87's long double");

constexpr int x87_exponent_bias = 16383;

// A result the rules never meet as an infinity or a NaN (a sum, a product).
Extended finite(long double value) {
  const std::optional<Extended> extended = from_x87(value);
  if (!extended) throw std::domain_error("the x87 result is an infinity or a NaN");
  return *extended;
}

SingleOutcome stored_by_x87(long double value) {
  const auto single = static_cast<float>(value);
  if (std::isinf(single)) return {0, errors::code::overflow};
  return {std::bit_cast<std::uint32_t>(single), 0};
}

WholeOutcome whole_by_x87(long double value) {
  const long double whole = std::nearbyint(value);
  // Tested after rounding, so 32767.4 passes as 32767 while 32767.5 goes to the even 32768 and
  // overflows. The negated form also catches a NaN, for which both comparisons are false.
  if (!(whole >= -32768 && whole <= 32767)) return {0, errors::code::overflow};
  return {static_cast<int>(whole), 0};
}

}  // namespace

long double to_x87(Extended value) {
  // Eight bytes of significand, its leading bit explicit, then the sign and the biased exponent.
  const std::uint64_t significand = value.significand();
  std::uint16_t sign_and_exponent = value.negative() ? 0x8000 : 0;
  // 1.0 has exponent 0 and gets 0x3FFF, -2.0 gets 0xC000. A zero must keep a biased exponent of 0,
  // since the x87 takes a zero significand under another exponent as an invalid operand.
  if (!value.is_zero()) {
    sign_and_exponent |= static_cast<std::uint16_t>(value.exponent() + x87_exponent_bias);
  }
  unsigned char bytes[sizeof(long double)] = {};
  std::memcpy(bytes, &significand, sizeof significand);
  std::memcpy(bytes + sizeof significand, &sign_and_exponent, sizeof sign_and_exponent);
  long double x87;
  std::memcpy(&x87, bytes, sizeof x87);
  return x87;
}

std::optional<Extended> from_x87(long double value) {
  unsigned char bytes[sizeof(long double)];
  std::memcpy(bytes, &value, sizeof bytes);
  std::uint64_t significand;
  std::uint16_t sign_and_exponent;
  std::memcpy(&significand, bytes, sizeof significand);
  std::memcpy(&sign_and_exponent, bytes + sizeof significand, sizeof sign_and_exponent);
  const bool negative = (sign_and_exponent & 0x8000) != 0;
  const int biased = sign_and_exponent & 0x7FFF;
  if (biased == 0x7FFF) return std::nullopt;
  // A zero or a denormal has the exponent of the smallest normal value.
  const int exponent = biased == 0 ? 1 - x87_exponent_bias : biased - x87_exponent_bias;
  return Extended::from_parts(negative, exponent, significand);
}

bool x87_rounds_to_nearest_extended() {
  std::uint16_t control = 0;
  __asm__ __volatile__("fnstcw %0" : "=m"(control));
  const unsigned precision = (control >> 8) & 3;  // 3: the 64-bit significand
  const unsigned rounding = (control >> 10) & 3;  // 0: to nearest
  return precision == 3 && rounding == 0;
}

PairResults x87_results(Extended left, Extended right) {
  const long double l = to_x87(left);
  const long double r = to_x87(right);
  PairResults results;
  results.sum = finite(l + r);
  results.difference = finite(l - r);
  results.product = finite(l * r);
  const long double quotient = l / r;
  // The NaN and the infinity are sorted out first because finite throws on both.
  if (std::isnan(quotient)) {
    results.quotient.code = errors::code::overflow;
  } else if (std::isinf(quotient)) {
    results.quotient.code = errors::code::division_by_zero;
  } else {
    results.quotient.value = finite(quotient);
  }
  results.order = l < r ? -1 : (l == r ? 0 : 1);
  results.stored = stored_by_x87(l);
  results.stored_sum = stored_by_x87(l + r);
  results.nearest = finite(std::nearbyint(l));
  if (whole_number_asked(left)) results.whole = whole_by_x87(l);
  return results;
}

// Count and sum are narrowed to a single after every step, so their rounding carries into the next
// one. Only the average stays extended until its end: stored 80 and 82 with 81 today give (162 +
// 81) / 3 = 81. A sum that overflows ends the run with its error as the last entry and the average
// left unset.
WeighInResults x87_results(const WeighIns& day) {
  WeighInResults results;
  float sum = 0;
  float count = 0;
  for (const Single weight : day.stored) {
    results.count = stored_by_x87(static_cast<long double>(count) + 1);
    count = std::bit_cast<float>(results.count.bits);
    results.sums.push_back(stored_by_x87(static_cast<long double>(sum) + weight.value()));
    if (results.sums.back().code != 0) return results;
    sum = std::bit_cast<float>(results.sums.back().bits);
  }
  results.average = whole_by_x87((static_cast<long double>(sum) + day.today.value()) /
                                 (static_cast<long double>(count) + 1));
  return results;
}

}  // namespace korvalto::fuzz
