// The numeric text syntax over arbitrary text. It may raise 6 or 13; otherwise the number
// takes no more than the text, is never an infinity or a NaN, reads the same from the part of
// the text it took (and with a comma after that part), and a decimal number reads as the
// nearest double rounded to the nearest single, as strtod and a cast make it.
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

#include "errors/raised_error.h"
#include "files/numeric_syntax.h"
#include "fuzz_check.h"
#include "fuzz_target.h"

namespace korvalto::fuzz {
namespace {

struct Reading {
  files::ScannedNumber number;
  std::uint16_t code = 0;  // the error raised, 0 for none

  bool operator==(const Reading& other) const {
    return code == other.code && number.length == other.number.length &&
           std::memcmp(&number.value, &other.number.value, sizeof(float)) == 0;
  }
};

Reading read(std::string_view text) {
  Reading reading;
  try {
    reading.number = files::scan_number(text);
  } catch (const errors::RaisedError& raised) {
    reading.code = raised.code();
  }
  return reading;
}

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}
bool is_blank(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// A decimal number as strtod reads it, and how much of the text it takes.
struct Decimal {
  std::string text;
  std::size_t length = 0;
};

// The text, when it is one decimal number by the syntax's rule, made into the same number as
// strtod writes it: blanks before and inside it dropped, an exponent mark D made E. A sign,
// digits with at most one point, an exponent mark with an optional sign and digits, a type mark
// ! or # right after it; then nothing but blanks. Only numbers that strtod reads by the same
// rule: at most 18 significant digits (the syntax cuts a longer number to 18) and at most 4
// exponent digits (the syntax holds a longer exponent at 32767).
std::optional<Decimal> decimal_number(std::string_view text) {
  enum class Part { sign, mantissa, exponent_sign, exponent, mark, after };
  Decimal decimal;
  Part part = Part::sign;
  int significant = 0;
  int exponent_digits = 0;
  bool any_digit = false;
  bool point = false;
  bool after_blank = false;
  for (std::size_t position = 0; position < text.size(); ++position) {
    const char c = text[position];
    if (is_blank(c)) {
      if (part == Part::mark) part = Part::after;
      after_blank = true;
      continue;
    }
    const bool directly = !after_blank;
    after_blank = false;
    if (part == Part::after) return std::nullopt;
    if (part == Part::sign && (c == '+' || c == '-')) {
      part = Part::mantissa;
    } else if ((part == Part::sign || part == Part::mantissa) && (is_digit(c) || c == '.')) {
      part = Part::mantissa;
      if (c == '.' && point) return std::nullopt;
      point = point || c == '.';
      any_digit = any_digit || is_digit(c);
      if (is_digit(c) && (significant > 0 || c != '0')) ++significant;
    } else if (part == Part::mantissa && any_digit &&
               (c == 'E' || c == 'e' || c == 'D' || c == 'd')) {
      part = Part::exponent_sign;
      decimal.text += 'E';
      decimal.length = position + 1;
      continue;
    } else if (part == Part::exponent_sign && (c == '+' || c == '-')) {
      part = Part::exponent;
    } else if ((part == Part::exponent_sign || part == Part::exponent) && is_digit(c)) {
      part = Part::exponent;
      ++exponent_digits;
    } else if (part != Part::sign && part != Part::mark && directly && (c == '!' || c == '#')) {
      decimal.length = position + 1;
      part = Part::mark;
      continue;
    } else {
      return std::nullopt;
    }
    decimal.text += c;
    decimal.length = position + 1;
  }
  if (!any_digit || significant > 18 || exponent_digits > 4) return std::nullopt;
  return decimal;
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvalto::fuzz::check;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const korvalto::fuzz::Reading whole = korvalto::fuzz::read(text);
  if (whole.code != 0) {
    check(whole.code == korvalto::errors::code::overflow ||
              whole.code == korvalto::errors::code::type_mismatch,
          "the syntax raises only 6 or 13");
  } else {
    check(whole.number.length <= text.size(), "the number takes no more than the text");
    check(std::isfinite(whole.number.value), "a number is never an infinity or a NaN");
    const std::string_view taken = text.substr(0, whole.number.length);
    check(korvalto::fuzz::read(taken) == whole, "the part taken reads the same");
    check(korvalto::fuzz::read(std::string(taken) + ",") == whole,
          "the part taken reads the same with a comma after it");
  }

  if (const std::optional<korvalto::fuzz::Decimal> decimal = korvalto::fuzz::decimal_number(text)) {
    const double nearest = std::strtod(decimal->text.c_str(), nullptr);
    const auto single = static_cast<float>(nearest);
    if (std::isinf(single)) {
      check(whole.code == korvalto::errors::code::overflow, "beyond the singles' range is 6");
    } else {
      check(whole.code == 0, "a decimal number reads");
      check(whole.number.length == decimal->length, "a decimal number is taken whole");
      check(whole.number.value == single, "the nearest double, rounded to the nearest single");
    }
  }
  return 0;
}
