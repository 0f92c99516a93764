/*
 * Two independent checks of how a single is printed: one builds the expected form from the value,
 * the other judges a form it is given. Both take their decimal digits from sixteen_digits, so
 * neither relies on the printing code under test. The judging side looks at the sign and the
 * trailing space first, then at the shape of the digits, and only then reads the number back, by
 * strtod and by the numeric syntax. It returns the first fault as a message, or an empty string
 * when there is none.
 */
#include "printed_form_check.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "errors/raised_error.h"
#include "files/numeric_syntax.h"

namespace korvalto::fuzz {
namespace {

// 16 significant digits of a value and the power of ten of the first.
struct SixteenDigits {
  // The point is left out and trailing zeros are kept, so index 7 is the eighth significant digit
  // even for a short value such as 2.5.
  std::string digits;
  int first_power = 0;
};

// std::to_chars, apart from the printf family the diary prints with, gives the correctly
// rounded digits of the exact value.
SixteenDigits sixteen_digits(double magnitude) {
  // The magnitude must be finite and not negative: the digits are picked from fixed places in the
  // text, and a minus sign would shift them all by one.
  char text[40];
  const auto [end, error] =
      std::to_chars(text, text + sizeof text, magnitude, std::chars_format::scientific, 15);
  const std::string_view written(text, static_cast<std::size_t>(end - text));
  // "d.ddddddddddddddde+XX"
  SixteenDigits result;
  result.digits = std::string(written.substr(0, 1)) + std::string(written.substr(2, 15));
  const std::string_view exponent = written.substr(written.find('e') + 1);
  result.first_power = std::atoi(std::string(exponent).c_str());
  return result;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

std::size_t count_digits(std::string_view text) {
  std::size_t count = 0;
  for (char c : text) count += is_digit(c) ? 1 : 0;
  return count;
}

// Empty text counts as a failure, which lets callers use back() on text that has passed.
bool all_digits(std::string_view text) {
  return !text.empty() && count_digits(text) == text.size();
}

// The shape of the digits part (between the sign character and the trailing space).
std::string digits_part_fault(std::string_view body) {
  const std::size_t e_mark = body.find('E');
  if (e_mark != std::string_view::npos) {
    // d1[.d2...dn]E+xx, with the exponent form used only where the fixed one cannot stand.
    const std::string_view mantissa = body.substr(0, e_mark);
    const std::string_view exponent = body.substr(e_mark + 1);
    if (exponent.size() != 3 || (exponent[0] != '+' && exponent[0] != '-') ||
        !all_digits(exponent.substr(1))) {
      return "the exponent is not a sign and two digits";
    }
    if (mantissa.empty() || mantissa[0] < '1' || mantissa[0] > '9') {
      return "the exponent form does not start with a digit 1 to 9";
    }
    if (mantissa.size() > 1 && (mantissa.size() < 3 || mantissa[1] != '.' ||
                                !all_digits(mantissa.substr(2)) || mantissa.back() == '0')) {
      return "the exponent form's digits are not d.ddd without trailing zeros";
    }
    const int n = static_cast<int>(count_digits(mantissa));
    if (n > 7) return "more than 7 significant digits";
    const int x = std::atoi(std::string(exponent).c_str());
    const int e = x - n + 1;
    // Here e is the power of ten of the last digit, the same test by which reference_printed_form
    // chooses a form. "1E+05" has n = 1 and e = 5, so it is refused as 100000 fits; "1.5E+07" has
    // n = 2 and e = 6, and n + e = 8 lets it stand.
    if (std::abs(e) <= 7 && n + e <= 7) return "the exponent form where the fixed form fits";
    return "";
  }
  const std::size_t point = body.find('.');
  if (point == std::string_view::npos) {
    // A whole number below 10,000,000: at most 7 characters, no leading zero but in "0".
    if (!all_digits(body)) return "the fixed form is not digits";
    if (body.size() > 7) return "a whole number of more than 7 digits";
    if (body.size() > 1 && body[0] == '0') return "a leading zero";
    return "";
  }
  const std::string_view whole = body.substr(0, point);
  const std::string_view fraction = body.substr(point + 1);
  if (!whole.empty() && !all_digits(whole)) return "the fixed form is not digits";
  if (!all_digits(fraction)) return "no digits after the point";
  if (!whole.empty() && whole[0] == '0') return "a zero before the point";
  if (fraction.back() == '0') return "a trailing zero after the point";
  if (fraction.size() > 7) return "more than 7 places after the point";
  // Zeros right after the point are not significant when no whole part precedes them: ".00123" has
  // five places but three significant digits. In "1.05" the zero counts.
  std::size_t leading_zeros = 0;
  if (whole.empty()) {
    while (leading_zeros < fraction.size() && fraction[leading_zeros] == '0') ++leading_zeros;
  }
  if (whole.size() + fraction.size() - leading_zeros > 7) return "more than 7 significant digits";
  return "";
}

}  // namespace

std::string reference_printed_form(float value) {
  const double magnitude = std::fabs(static_cast<double>(value));
  // Negative zero is not below 0, so it gets a space like positive zero.
  const std::string sign = value < 0 ? "-" : " ";
  if (magnitude == 0) return sign + "0 ";

  const SixteenDigits sixteen = sixteen_digits(magnitude);
  // The first seven digits, one more when the eighth is 5 to 9.
  std::uint32_t seven = 0;
  for (int i = 0; i < 7; ++i)
    seven = seven * 10 + static_cast<std::uint32_t>(sixteen.digits[i] - '0');
  int first_power = sixteen.first_power;
  if (sixteen.digits[7] >= '5') ++seven;
  // Rounding up can carry through all seven digits: 9999999 followed by a 6 becomes 10,000,000,
  // which is brought back to seven digits with the power raised by one.
  if (seven == 10'000'000) {
    seven = 1'000'000;
    ++first_power;
  }
  std::string d = std::to_string(seven);
  while (d.size() > 1 && d.back() == '0') d.pop_back();
  const int n = static_cast<int>(d.size());
  // The value is now d times ten to the power e. For 12.5, d is "125", first_power is 1 and e is
  // -1, so n + e = 2 digits stand before the point.
  const int e = first_power - (n - 1);

  std::string body;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) {
      // For 0.00123, n = 3 and e = -5, so two zeros go between the point and "123".
      body = "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d;
    } else if (e >= 0) {
      body = d + std::string(static_cast<std::size_t>(e), '0');
    } else {
      const auto whole = static_cast<std::size_t>(n + e);
      body = d.substr(0, whole) + "." + d.substr(whole);
    }
  } else {
    // This equals first_power. Two digits are enough for it, as the powers of ten of finite
    // singles run from -45 to 38.
    const int x = n + e - 1;
    body = d.substr(0, 1);
    if (n > 1) body += "." + d.substr(1);
    body += x < 0 ? "E-" : "E+";
    body += static_cast<char>('0' + std::abs(x) / 10);
    body += static_cast<char>('0' + std::abs(x) % 10);
  }
  return sign + body + " ";
}

std::string printed_form_fault(float value, const std::string& form) {
  if (form.size() < 3) return "shorter than a sign, a digit and a space";
  const char sign = value < 0 ? '-' : ' ';
  if (form[0] != sign) return "the wrong sign character";
  if (form.back() != ' ' || form[form.size() - 2] == ' ') return "not one trailing space";
  // The length check above leaves at least one character between the sign and the trailing space.
  if (std::string fault = digits_part_fault(std::string_view(form).substr(1, form.size() - 2));
      !fault.empty()) {
    return fault;
  }

  // Read back by strtod: within half a unit of the 7th significant digit (and a hair more,
  // for the 16 digits taken first).
  char* end = nullptr;
  const double decimal = std::strtod(form.c_str(), &end);
  // strtod skips the leading space of a positive form and must stop exactly at the trailing one.
  if (end != form.c_str() + form.size() - 1) return "strtod does not read the form up to its space";
  const double exact = value;
  if (exact == 0) {
    if (decimal != 0) return "zero reads back as another value";
  } else {
    const int first_power = sixteen_digits(std::fabs(exact)).first_power;
    // For 123.456 the first power is 2, so the seventh digit is worth 0.0001 and the limit is just
    // over 0.00005.
    const double half_unit = 0.5 * std::pow(10.0, first_power - 6) * (1 + 1e-6);
    if (std::fabs(decimal - exact) > half_unit) return "reads back beyond its 7 digits";
  }

  // Read back by the diary's own syntax: the nearest double, rounded to the nearest single.
  try {
    const files::ScannedNumber scanned = files::scan_number(form);
    if (scanned.length != form.size() - 1) return "the numeric syntax does not take the form";
    // The comparison is with the printed decimal, not the original value, because seven digits do
    // not always identify a single.
    if (scanned.value != static_cast<float>(decimal)) {
      return "the numeric syntax reads another value than strtod";
    }
  } catch (const errors::RaisedError& raised) {
    return "the numeric syntax raises " + std::to_string(raised.code());
  }
  return "";
}

}  // namespace korvalto::fuzz
