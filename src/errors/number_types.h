#pragma once

#include <compare>
#include <cstdint>
#include <limits>

namespace korvalto::errors {

// Every number the diary keeps is a Single (IEEE 754 binary32), counts and indices included.
// An expression on Singles is evaluated in the Extended format (the double-extended format,
// with a 64-bit significand) and rounded to a Single only when it is stored, through store() of
// numeric_rules.h. The types hold that rule: the operators of Singles yield an Extended, and an
// Extended never turns back into a Single by itself, so
// `weight_sum = weight_sum + weight` does not compile and
// `weight_sum = store(weight_sum + weight)` rounds exactly once.
//
// Comparisons are exact, and -0 equals 0.

// Fast-math would drop the tests of a single's infinities and reorder the C library's sums;
// the rules need IEEE singles as they stand.
#ifdef __FAST_MATH__
#error "the numeric rules need IEEE arithmetic: build without -ffast-math"
#endif
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "a single is an IEEE 754 binary32");

class Single;

// An intermediate result, computed by the diary itself in whole-number arithmetic, so that it
// rounds alike on every CPU and whatever the floating-point unit's settings are: the value
// (-1)^negative x significand x 2^(exponent - 63), with a 64-bit significand whose top bit is
// set (the double-extended format's), or 0 for zero, which keeps its sign. Each operation
// rounds its exact result to the nearest such value, ties to the even significand.
//
// Every Single is exact in it, and so is every int. The exponent is an int, so nothing the
// rules compute over singles (exponents between about -300 and 300) overflows or underflows:
// there are no infinities, no NaNs and no denormals, and the results are the double-extended
// format's own. A Single that is an infinity or a NaN (never a stored value) raises 6 when it
// comes in.
class Extended {
 public:
  constexpr Extended() = default;
  // The rules' whole numbers and the singles come in exactly; a double has no place here.
  Extended(int whole);
  Extended(float value);
  Extended(Single value);
  Extended(double) = delete;
  Extended(long double) = delete;

  // The value significand x 2^(exponent - 63), exactly; a significand below 2^63 is shifted
  // up, and 0 is a zero of that sign. |exponent| stays below 2^20.
  static Extended from_parts(bool negative, int exponent, std::uint64_t significand);

  bool negative() const { return negative_; }
  int exponent() const { return exponent_; }
  std::uint64_t significand() const { return significand_; }
  bool is_zero() const { return significand_ == 0; }

 private:
  bool negative_ = false;
  int exponent_ = 0;
  std::uint64_t significand_ = 0;
};

// A stored number. It is made from a float or a small whole constant (both exact), and from
// an Extended only by store(); a double would round on the way in, unchecked.
class Single {
 public:
  constexpr Single() = default;
  constexpr Single(float value) : value_(value) {}
  constexpr Single(int whole) : value_(static_cast<float>(whole)) {}
  Single(double) = delete;
  Single(long double) = delete;
  // Storing an expression rounds it: that is store()'s job, never an implicit conversion.
  Single(Extended) = delete;
  Single& operator=(Extended) = delete;
  constexpr Single& operator=(float value) {
    value_ = value;
    return *this;
  }
  constexpr Single& operator=(int whole) { return *this = Single(whole); }

  constexpr float value() const { return value_; }

 private:
  float value_ = 0;
};

// +, - and *, each rounded once. An exact zero sum is +0; -0 + -0 is -0, as in IEEE
// arithmetic rounding to nearest.
Extended operator+(Extended left, Extended right);
Extended operator-(Extended left, Extended right);
Extended operator*(Extended left, Extended right);
Extended operator-(Extended operand);

// The quotient, rounded once. `divisor` is not zero: the rules divide through numeric_rules.h's
// divide(), which raises 11 or 6 where this may not be called.
Extended rounded_quotient(Extended dividend, Extended divisor);

// The whole number nearest `value`, ties to the even one (2.5 gives 2, -0.5 gives -0), as
// round_to_whole() of numeric_rules.h finds it, but kept in extended: no range is checked and no
// fixed-width integer is made, so that the mean of any singles (a diary kept in grams) has one.
// store() then makes it a single; inside -32768 to 32767 that is round_to_whole()'s number.
Extended nearest_whole(Extended value);

bool operator==(Extended left, Extended right);
std::weak_ordering operator<=>(Extended left, Extended right);

}  // namespace korvalto::errors
