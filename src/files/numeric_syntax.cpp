#include "files/numeric_syntax.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>

#include "errors/error_codes.h"

namespace korvalto::files {
namespace {

constexpr std::size_t significant_digits_used = 18;
constexpr long exponent_limit = 32767;

bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}
bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_exponent_mark(char c) {
  return c == 'E' || c == 'e' || c == 'D' || c == 'd';
}

int digit_value(char c, int radix) {
  int value = -1;
  if (is_digit(c)) value = c - '0';
  if (c >= 'A' && c <= 'F') value = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') value = c - 'a' + 10;
  return value < radix ? value : -1;
}

// What a type mark asks of the number in front of it.
struct NumberShape {
  bool whole = true;  // written without a point or an exponent
  double value = 0;
};

// The length of the number with the type mark at `position`, if there is one; 13 in
// `failure` when the mark does not fit the number.
std::size_t apply_type_mark(std::string_view text, std::size_t position, const NumberShape& shape,
                            std::uint16_t& failure) {
  if (position >= text.size()) return position;
  switch (text[position]) {
    case '!':
    case '#':
      return position + 1;
    case '%':
      if (!shape.whole || shape.value < -32768.0 || shape.value > 32767.0) {
        failure = errors::code::type_mismatch;
      }
      return position + 1;
    case '&':
      if (!shape.whole || shape.value < -2147483648.0 || shape.value > 2147483647.0) {
        failure = errors::code::type_mismatch;
      }
      return position + 1;
    default:
      return position;
  }
}

// `value` rounded to the nearest single, ties to even (the default rounding of the conversion),
// with its length and whether it has a digit; 6 when the rounded magnitude is beyond the
// largest finite single.
NumberReading to_single(double value, std::size_t length, bool has_digit) {
  const float single = static_cast<float>(value);
  if (std::isinf(single)) return {{}, errors::code::overflow};
  return {{single == 0.0f ? 0.0f : single, length, has_digit}, 0};  // no negative zero
}

// "&H" hexadecimal, "&O" or "&" octal: a whole number, no blanks inside. A value that fits
// in 16 bits is a signed 16-bit value, one that fits in 32 bits a signed 32-bit value.
NumberReading read_radix_number(std::string_view text, std::size_t ampersand) {
  std::size_t position = ampersand + 1;
  int radix = 8;
  if (position < text.size() && (text[position] == 'H' || text[position] == 'h')) {
    radix = 16;
    ++position;
  } else if (position < text.size() && (text[position] == 'O' || text[position] == 'o')) {
    ++position;
  }
  const std::size_t digits_start = position;
  std::uint64_t magnitude = 0;
  for (; position < text.size() && digit_value(text[position], radix) >= 0; ++position) {
    magnitude = magnitude * static_cast<std::uint64_t>(radix) +
                static_cast<std::uint64_t>(digit_value(text[position], radix));
    if (magnitude > 0xFFFFFFFFu) return {{}, errors::code::overflow};
  }
  std::int64_t value = static_cast<std::int64_t>(magnitude);
  if (magnitude <= 0xFFFFu) {
    value = static_cast<std::int16_t>(static_cast<std::uint16_t>(magnitude));
  } else {
    value = static_cast<std::int32_t>(static_cast<std::uint32_t>(magnitude));
  }
  NumberShape shape{true, static_cast<double>(value)};
  std::uint16_t failure = 0;
  const std::size_t length = apply_type_mark(text, position, shape, failure);
  if (failure != 0) return {{}, failure};
  return to_single(shape.value, length, position > digits_start);
}

// The powers of ten that a double holds exactly.
constexpr double exact_powers_of_ten[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                          1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                          1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
constexpr long largest_exact_power = 22;
constexpr std::uint64_t largest_exact_whole = std::uint64_t{1} << 53;

// The significant digits of a number: at most 18 of them, without leading zeros.
struct SignificantDigits {
  char characters[significant_digits_used] = {};
  std::size_t count = 0;

  bool empty() const { return count == 0; }
  bool full() const { return count == significant_digits_used; }
  void add(char digit) { characters[count++] = digit; }
};

// Converts the significant digits times 10^exponent to the nearest double; the conversion is
// locale-free and rounds correctly, ties to even.
double decimal_value(const SignificantDigits& digits, long exponent) {
  if (digits.empty()) return 0;
  // Value = 0.d1d2... * 10^(exponent + digit count); far outside the single range the double
  // conversion is not needed to know the answer.
  const long magnitude = exponent + static_cast<long>(digits.count);
  if (magnitude > 40) return std::numeric_limits<double>::infinity();
  if (magnitude < -50) return 0;
  std::uint64_t whole = 0;
  for (std::size_t i = 0; i < digits.count; ++i) {
    whole = whole * 10 + static_cast<std::uint64_t>(digits.characters[i] - '0');
  }
  // The digits and the power of ten are both exact doubles, so one multiplication or division,
  // rounded once, is the nearest double (the usual case: a weight as typed).
  if (whole <= largest_exact_whole && std::labs(exponent) <= largest_exact_power) {
    const double scale = exact_powers_of_ten[std::labs(exponent)];
    return exponent < 0 ? static_cast<double>(whole) / scale : static_cast<double>(whole) * scale;
  }
  // Otherwise the C library's conversion, which rounds correctly too; the text has no decimal
  // point, so no locale's idea of one comes into it.
  char decimal[48];
  std::snprintf(decimal, sizeof decimal, "%.*se%ld", static_cast<int>(digits.count),
                digits.characters, exponent);
  return std::strtod(decimal, nullptr);
}

}  // namespace

NumberReading read_numeric_text(std::string_view text) {
  std::size_t position = 0;
  while (position < text.size() && is_blank(text[position])) ++position;
  if (position < text.size() && text[position] == '&') return read_radix_number(text, position);

  // `end` is just after the last character that belongs to the number; blanks are looked past
  // but only count once something of the number follows them.
  std::size_t end = position;
  auto next_significant = [&](std::size_t from) {
    while (from < text.size() && is_blank(text[from])) ++from;
    return from;
  };

  bool negative = false;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
    negative = text[position] == '-';
    end = ++position;
  }

  SignificantDigits digits;
  long exponent = 0;  // power of ten applied to `digits`
  bool any_digit = false;
  bool point_seen = false;
  bool exponent_seen = false;
  for (position = next_significant(end); position < text.size(); position = next_significant(end)) {
    const char c = text[position];
    if (is_digit(c)) {
      any_digit = true;
      if (digits.empty() && c == '0') {
        if (point_seen) --exponent;
      } else if (!digits.full()) {
        digits.add(c);
        if (point_seen) --exponent;
      } else if (!point_seen) {
        ++exponent;  // a digit beyond the 18th counts only for the magnitude
      }
    } else if (c == '.' && !point_seen) {
      point_seen = true;
    } else {
      break;
    }
    end = position + 1;
  }

  position = next_significant(end);
  if (any_digit && position < text.size() && is_exponent_mark(text[position])) {
    exponent_seen = true;
    end = position + 1;
    bool exponent_negative = false;
    position = next_significant(end);
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) {
      exponent_negative = text[position] == '-';
      end = position + 1;
    }
    long written_exponent = 0;
    for (position = next_significant(end); position < text.size() && is_digit(text[position]);
         position = next_significant(end)) {
      written_exponent = std::min(exponent_limit, written_exponent * 10 + (text[position] - '0'));
      end = position + 1;
    }
    exponent += exponent_negative ? -written_exponent : written_exponent;
  }

  double value = decimal_value(digits, exponent);
  if (negative) value = -value;
  const NumberShape shape{!point_seen && !exponent_seen, value};
  std::uint16_t failure = 0;
  const std::size_t length = apply_type_mark(text, end, shape, failure);
  if (failure != 0) return {{}, failure};
  return to_single(value, length, any_digit);
}

}  // namespace korvalto::files
