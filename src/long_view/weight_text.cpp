#include "long_view/weight_text.h"

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace korvalto::long_view {
namespace {

// The C library's conversions stand in for std::to_chars and std::from_chars of floating-point
// values, whose implementation in the C++ run-time needs the maths library: a start of the
// diary would load libm at every login for the sake of this journal. The program never sets
// a locale for numbers, so the C library reads and writes them with a point.

// Whether `text` is a number as std::from_chars takes one: an optional minus, digits with at
// most one point among them (one digit at least), then an optional exponent.
bool is_number_text(std::string_view text) {
  std::size_t i = 0;
  if (i < text.size() && text[i] == '-') ++i;
  std::size_t digits = 0;
  bool point = false;
  for (; i < text.size(); ++i) {
    if (text[i] >= '0' && text[i] <= '9') {
      ++digits;
    } else if (text[i] == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (digits == 0) return false;
  if (i == text.size()) return true;
  if (text[i] != 'e' && text[i] != 'E') return false;
  ++i;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) ++i;
  const std::size_t exponent_start = i;
  while (i < text.size() && text[i] >= '0' && text[i] <= '9') ++i;
  return i > exponent_start && i == text.size();
}

// `digits` (d1 d2 ... dn) times 10 to the power `exponent` of the first digit, in the fixed
// form: "185", "180.5", "0.001", "10000000".
std::string fixed_form(const std::string& digits, int exponent) {
  const int count = static_cast<int>(digits.size());
  if (exponent < 0)
    return "0." + std::string(static_cast<std::size_t>(-exponent - 1), '0') + digits;
  if (exponent + 1 >= count) {
    return digits + std::string(static_cast<std::size_t>(exponent + 1 - count), '0');
  }
  const auto whole = static_cast<std::size_t>(exponent + 1);
  return digits.substr(0, whole) + "." + digits.substr(whole);
}

}  // namespace

std::string shortest_weight(float weight) {
  // The fewest significant digits whose nearest decimal reads back as the same single.
  char scientific[32];
  for (int precision = 0; precision < 9; ++precision) {
    std::snprintf(scientific, sizeof scientific, "%.*e", precision, static_cast<double>(weight));
    if (std::strtof(scientific, nullptr) == weight) break;
  }
  // "-d.ddde+XX": the sign, the digits and the power of ten of the first one.
  const std::string text = scientific;
  const bool negative = text.front() == '-';
  const std::size_t mark = text.find('e');
  std::string digits;
  for (std::size_t i = negative ? 1 : 0; i < mark; ++i) {
    if (text[i] != '.') digits += text[i];
  }
  const int exponent = std::atoi(text.c_str() + mark + 1);
  // Of the two forms the shorter, the fixed one when they are as long. A whole number in the
  // fixed form is written exactly, its digits past the shortest ones the single's own rather
  // than zeros: of the texts of one length, the nearest.
  std::string fixed;
  if (exponent + 1 >= static_cast<int>(digits.size())) {
    char whole[64];
    std::snprintf(whole, sizeof whole, "%.0f", static_cast<double>(weight));
    fixed = whole;
  } else {
    fixed = (negative ? "-" : "") + fixed_form(digits, exponent);
  }
  return fixed.size() <= text.size() ? fixed : text;
}

std::optional<float> weight_of_text(std::string_view text) {
  if (!is_number_text(text)) return std::nullopt;
  const std::string number(text);
  errno = 0;
  const float weight = std::strtof(number.c_str(), nullptr);
  // Beyond a single either way (too large, or so small it is 0), as std::from_chars refuses it.
  if (!std::isfinite(weight) || (errno == ERANGE && weight == 0)) return std::nullopt;
  return weight;
}

std::string with_decimals(double value, int decimals) {
  char text[400];
  std::snprintf(text, sizeof text, "%.*f", decimals, value);
  std::string shown = text;
  if (shown.starts_with('-') && shown.find_first_not_of("-0.") == std::string::npos) {
    shown.erase(0, 1);
  }
  return shown;
}

}  // namespace korvalto::long_view
