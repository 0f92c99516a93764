#pragma once

#include <compare>
#include <limits>

namespace korvalto::errors {

// Every number the diary keeps is a Single (IEEE 754 binary32), counts and indices included.
// An expression on Singles is evaluated in the Extended format (the x87 double-extended
// format, with a 64-bit significand) and rounded to a Single only when it is stored, through
// store() of numeric_rules.h. The types hold that rule: the operators of Singles yield an
// Extended, and an Extended never turns back into a Single by itself, so
// `weight_sum = weight_sum + weight` does not compile and
// `weight_sum = store(weight_sum + weight)` rounds exactly once.
//
// Comparisons are exact, and -0 equals 0.

// Fast-math would drop the NaN tests and reorder sums; the rules need IEEE arithmetic as it
// stands. (The x87 unit has no fused multiply-add, so extended arithmetic is never contracted.)
#ifdef __FAST_MATH__
#error "the numeric rules need IEEE arithmetic: build without -ffast-math"
#endif
static_assert(std::numeric_limits<long double>::digits == 64,
              "the diary's arithmetic needs the 64-bit significand of the x87 extended format");
static_assert(std::numeric_limits<float>::is_iec559 && std::numeric_limits<float>::digits == 24,
              "a single is an IEEE 754 binary32");

class Single;

// An intermediate result: exact for every Single, and the operand type of every operation.
class Extended {
 public:
  constexpr Extended() = default;
  // Constants and the values of conversions (a whole number, a parsed text) come in as they
  // are; a Single comes in exactly.
  constexpr Extended(long double value) : value_(value) {}
  constexpr Extended(Single value);

  constexpr long double value() const { return value_; }

 private:
  long double value_ = 0;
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

constexpr Extended::Extended(Single value) : value_(value.value()) {}

// +, - and * of extended values can neither overflow nor be invalid with operands that came
// from singles; division is numeric_rules.h's divide(), which raises 11 and 6.
constexpr Extended operator+(Extended left, Extended right) {
  return left.value() + right.value();
}
constexpr Extended operator-(Extended left, Extended right) {
  return left.value() - right.value();
}
constexpr Extended operator*(Extended left, Extended right) {
  return left.value() * right.value();
}
constexpr Extended operator-(Extended operand) {
  return -operand.value();
}

constexpr bool operator==(Extended left, Extended right) {
  return left.value() == right.value();
}
constexpr std::partial_ordering operator<=>(Extended left, Extended right) {
  return left.value() <=> right.value();
}

}  // namespace korvalto::errors
