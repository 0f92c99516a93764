#include "files/printed_number.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "errors/raised_error.h"

namespace korvalto::files {

namespace {

// A magnitude as at most 7 significant digits d1 ... dn and the power of ten of the last one:
// the magnitude is d1 ... dn x 10^last_power.
struct SignificantDigits {
  std::string digits;
  int last_power = 0;
};

// The magnitude to 16 significant digits, then rounded to 7 by the eighth digit alone, with
// the trailing zeros dropped.
SignificantDigits significant_digits(float magnitude) {
  if (magnitude == 0) return {"0", 0};
  // The exact value of the single, to 16 significant digits: "d.ddddddddddddddde+XX".
  char sixteen[32];
  std::snprintf(sixteen, sizeof sixteen, "%.15e", static_cast<double>(magnitude));
  std::string digits{sixteen[0]};
  digits.append(sixteen + 2, 6);
  int first_power = std::atoi(sixteen + 18);

  if (sixteen[2 + 6] >= '5') {
    int position = 6;
    while (position >= 0 && digits[static_cast<std::size_t>(position)] == '9') {
      digits[static_cast<std::size_t>(position)] = '0';
      --position;
    }
    if (position >= 0) {
      ++digits[static_cast<std::size_t>(position)];
    } else {
      // 9999999 rounded up: the one digit 1, a power of ten higher.
      digits = "1000000";
      ++first_power;
    }
  }
  digits.erase(digits.find_last_not_of('0') + 1);
  const int count = static_cast<int>(digits.size());
  return {digits, first_power - (count - 1)};
}

std::string digits_part(const SignificantDigits& number) {
  const std::string& d = number.digits;
  const int n = static_cast<int>(d.size());
  const int e = number.last_power;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) return "." + std::string(static_cast<std::size_t>(-(n + e)), '0') + d;
    if (e >= 0) return d + std::string(static_cast<std::size_t>(e), '0');
    const auto whole_digits = static_cast<std::size_t>(n + e);
    return d.substr(0, whole_digits) + "." + d.substr(whole_digits);
  }
  const int exponent = n + e - 1;
  std::string text{d[0]};
  if (n > 1) text += "." + d.substr(1);
  // A single's powers of ten lie between -45 and 38: always two digits.
  const int power = std::abs(exponent);
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  text += static_cast<char>('0' + power / 10);
  text += static_cast<char>('0' + power % 10);
  return text;
}

}  // namespace

std::string printed_number(errors::Single stored) {
  const float value = stored.value();
  // Only a stored value is printed, and no stored value is an infinity or a NaN; handing one
  // to the printing is the overflow of storing it.
  if (!std::isfinite(value)) errors::raise(errors::code::overflow);
  const char sign = value < 0 ? '-' : ' ';
  return sign + digits_part(significant_digits(std::fabs(value))) + " ";
}

std::string printed_integer(std::int16_t value) {
  const int whole = value;
  const char sign = whole < 0 ? '-' : ' ';
  return sign + std::to_string(std::abs(whole)) + " ";
}

}  // namespace korvalto::files
