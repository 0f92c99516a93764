#pragma once

namespace korvalto::long_view {

// The whole number nearest to `value`, halves away from zero, for placing things on the
// chart. Written out rather than taken from the maths library, which a start of the diary would
// otherwise load on every login for the sake of an option it rarely runs.
constexpr long long nearest_whole(double value) {
  return value >= 0 ? static_cast<long long>(value + 0.5) : -static_cast<long long>(0.5 - value);
}

// 10 to the power `power`.
constexpr double power_of_ten(int power) {
  double result = 1;
  for (; power > 0; --power) result *= 10;
  for (; power < 0; ++power) result /= 10;
  return result;
}

// The power of ten of the leading digit of a positive `value`: floor(log10(value)).
constexpr int leading_power_of_ten(double value) {
  int power = 0;
  while (power_of_ten(power) > value) --power;
  while (power_of_ten(power + 1) <= value) ++power;
  return power;
}

}  // namespace korvalto::long_view
