#include "files/printed_number.h"

#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string_view>

#include "errors/raised_error.h"

namespace korvalto::files {

namespace {

__extension__ typedef unsigned __int128 Wide;

// A magnitude as at most 7 significant digits d1 ... dn and the power of ten of the last one:
// the magnitude is d1 ... dn x 10^last_power.
struct SignificantDigits {
  char digits[8] = {};
  int count = 0;
  int last_power = 0;
};

constexpr std::uint64_t ten_to(int power) {
  std::uint64_t value = 1;
  for (int i = 0; i < power; ++i) value *= 10;
  return value;
}

constexpr Wide wide_ten_to(int power) {
  Wide value = 1;
  for (int i = 0; i < power; ++i) value *= 10;
  return value;
}

// Below 2^128 a whole number has at most 39 digits.
int digit_count(Wide value) {
  int count = 1;
  for (Wide power = 10; count < 39 && value >= power; power *= 10) ++count;
  return count;
}

// The exact value of a positive single as a whole number times a power of ten, when the
// whole number fits 128 bits: a single is m x 2^e with m below 2^24, so m x 2^e itself for
// e >= 0, and m x 5^-e x 10^e below (5^44 x 2^24 < 2^128).
struct ExactDecimal {
  Wide whole = 0;
  int power = 0;
};
constexpr int deepest_exact_halving = 44;

bool exact_decimal(float magnitude, ExactDecimal& exact) {
  const auto bits = std::bit_cast<std::uint32_t>(magnitude);
  const int biased = static_cast<int>(bits >> 23);
  Wide mantissa = bits & 0x7FFFFFu;
  int exponent = -149;
  if (biased != 0) {
    mantissa |= 0x800000u;
    exponent = biased - 150;
  }
  // Trailing zero bits of the mantissa make the halvings fewer.
  while (exponent < 0 && (mantissa & 1) == 0) {
    mantissa >>= 1;
    ++exponent;
  }
  if (exponent >= 0) {
    exact = {mantissa << exponent, 0};
    return true;
  }
  if (-exponent > deepest_exact_halving) return false;
  Wide whole = mantissa;
  for (int i = 0; i < -exponent; ++i) whole *= 5;
  exact = {whole, exponent};
  return true;
}

// The magnitude's first 16 significant digits, correctly rounded (ties to even), as a
// 16-digit whole number, and the power of ten of its first digit.
struct SixteenDigits {
  std::uint64_t digits = 0;
  int first_power = 0;
};

SixteenDigits sixteen_digits(float magnitude) {
  ExactDecimal exact;
  if (!exact_decimal(magnitude, exact)) {
    // Below about 10^-13 the exact value is longer than the arithmetic here holds; the C
    // library's conversion is exact too: "d.ddddddddddddddde-XX".
    char text[32];
    std::snprintf(text, sizeof text, "%.15e", static_cast<double>(magnitude));
    std::uint64_t digits = static_cast<std::uint64_t>(text[0] - '0');
    for (int i = 2; i < 17; ++i) digits = digits * 10 + static_cast<std::uint64_t>(text[i] - '0');
    return {digits, std::atoi(text + 18)};
  }
  const int count = digit_count(exact.whole);
  const int first_power = exact.power + count - 1;
  if (count <= 16) {
    return {static_cast<std::uint64_t>(exact.whole) * ten_to(16 - count), first_power};
  }
  const Wide unit = wide_ten_to(count - 16);
  auto digits = static_cast<std::uint64_t>(exact.whole / unit);
  const Wide rest = exact.whole % unit;
  const Wide half = unit / 2;
  if (rest > half || (rest == half && digits % 2 == 1)) ++digits;
  if (digits == ten_to(16)) return {ten_to(15), first_power + 1};
  return {digits, first_power};
}

// The magnitude to 16 significant digits, then rounded to 7 by the eighth digit alone, with
// the trailing zeros dropped.
SignificantDigits significant_digits(float magnitude) {
  SignificantDigits number;
  if (magnitude == 0) {
    number.digits[0] = '0';
    number.count = 1;
    return number;
  }
  const SixteenDigits sixteen = sixteen_digits(magnitude);
  std::uint64_t seven = sixteen.digits / ten_to(9);
  int first_power = sixteen.first_power;
  if ((sixteen.digits / ten_to(8)) % 10 >= 5) {
    ++seven;
    // 9999999 rounded up: the one digit 1, a power of ten higher.
    if (seven == ten_to(7)) {
      seven = ten_to(6);
      ++first_power;
    }
  }
  int count = 7;
  while (seven % 10 == 0) {
    seven /= 10;
    --count;
  }
  for (int i = count - 1; i >= 0; --i) {
    number.digits[i] = static_cast<char>('0' + seven % 10);
    seven /= 10;
  }
  number.count = count;
  number.last_power = first_power - (count - 1);
  return number;
}

// Appends the digits part of the form to `text`.
void append_digits_part(const SignificantDigits& number, std::string& text) {
  const std::string_view d(number.digits, static_cast<std::size_t>(number.count));
  const int n = number.count;
  const int e = number.last_power;
  if (std::abs(e) <= 7 && n + e <= 7) {
    if (n + e <= 0) {
      text += '.';
      text.append(static_cast<std::size_t>(-(n + e)), '0');
      text += d;
    } else if (e >= 0) {
      text += d;
      text.append(static_cast<std::size_t>(e), '0');
    } else {
      const auto whole_digits = static_cast<std::size_t>(n + e);
      text += d.substr(0, whole_digits);
      text += '.';
      text += d.substr(whole_digits);
    }
    return;
  }
  const int exponent = n + e - 1;
  text += d[0];
  if (n > 1) {
    text += '.';
    text += d.substr(1);
  }
  // A single's powers of ten lie between -45 and 38: always two digits.
  const int power = std::abs(exponent);
  text += 'E';
  text += exponent < 0 ? '-' : '+';
  text += static_cast<char>('0' + power / 10);
  text += static_cast<char>('0' + power % 10);
}

}  // namespace

std::string printed_number(errors::Single stored) {
  const float value = stored.value();
  // Only a stored value is printed, and no stored value is an infinity or a NaN; handing one
  // to the printing is the overflow of storing it.
  if (!std::isfinite(value)) errors::raise(errors::code::overflow);
  std::string text(1, value < 0 ? '-' : ' ');
  append_digits_part(significant_digits(std::fabs(value)), text);
  text += ' ';
  return text;
}

std::string printed_integer(std::int16_t value) {
  const int whole = value;
  const char sign = whole < 0 ? '-' : ' ';
  return sign + std::to_string(std::abs(whole)) + " ";
}

}  // namespace korvalto::files
