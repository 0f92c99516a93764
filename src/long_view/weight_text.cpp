#include "long_view/weight_text.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <system_error>

namespace korvalto::long_view {

std::string shortest_weight(float weight) {
  std::array<char, 32> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), weight);
  return std::string(text.data(), written.ptr);
}

std::optional<float> weight_of_text(std::string_view text) {
  float weight = 0;
  const char* const end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, weight);
  // Beyond a single either way is refused by std::from_chars; "inf" and "nan" are no weights.
  if (read.ec != std::errc() || read.ptr != end || !std::isfinite(weight)) return std::nullopt;
  return weight;
}

std::string with_decimals(double value, int decimals) {
  // Room for the whole part of the largest double and the decimals the long view asks for.
  std::array<char, 400> text{};
  const auto written = std::to_chars(text.data(), text.data() + text.size(), value,
                                     std::chars_format::fixed, decimals);
  std::string shown(text.data(), written.ptr);
  if (shown.starts_with('-') && shown.find_first_not_of("-0.") == std::string::npos) {
    shown.erase(0, 1);
  }
  return shown;
}

std::string with_exponent(double value, int power) {
  const long long units = std::llround(value / std::pow(10.0, power));
  if (units == 0) return "0";
  const std::string digits = std::to_string(std::llabs(units));
  const int exponent = power + static_cast<int>(digits.size()) - 1;
  std::string shown = units < 0 ? "-" : "";
  shown += digits.front();
  // Appended piece by piece: g++ 12 takes a literal put before a temporary string for an
  // overlapping copy (-Wrestrict, a false positive of that compiler at -O3).
  if (digits.size() > 1) {
    shown += '.';
    shown.append(digits, 1);
  }
  shown += exponent < 0 ? "e-" : "e+";
  if (std::abs(exponent) < 10) shown += '0';
  return shown + std::to_string(std::abs(exponent));
}

}  // namespace korvalto::long_view
