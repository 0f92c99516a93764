// The numeric text syntax over arbitrary text. It may raise 6 or 13; otherwise the number
// takes no more than the text, is never an infinity or a NaN, reads the same from the part of
// the text it took (and with a comma after that part), and a plain decimal number reads as
// the nearest double rounded to the nearest single.
#include <cerrno>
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

// The text when it is a plain decimal number that strtod reads by the same rule: a sign, digits
// with at most one point, an exponent with E or e, no blanks, at most 18 significant digits (a
// longer number is cut to 18 by the syntax), an exponent of at most 4 digits (a longer one is
// held at 32767).
std::optional<std::string> plain_decimal(std::string_view text) {
  std::size_t position = 0;
  if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
  int significant = 0;
  bool any_digit = false;
  bool point = false;
  for (; position < text.size(); ++position) {
    const char c = text[position];
    if (is_digit(c)) {
      any_digit = true;
      if (significant > 0 || c != '0') ++significant;
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  if (!any_digit || significant > 18) return std::nullopt;
  if (position < text.size() && (text[position] == 'E' || text[position] == 'e')) {
    ++position;
    if (position < text.size() && (text[position] == '+' || text[position] == '-')) ++position;
    std::size_t exponent_digits = 0;
    for (; position < text.size() && is_digit(text[position]); ++position) ++exponent_digits;
    if (exponent_digits == 0 || exponent_digits > 4) return std::nullopt;
  }
  if (position != text.size()) return std::nullopt;
  return std::string(text);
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

  if (const std::optional<std::string> decimal = korvalto::fuzz::plain_decimal(text)) {
    errno = 0;
    const double nearest = std::strtod(decimal->c_str(), nullptr);
    const auto single = static_cast<float>(nearest);
    if (std::isinf(single)) {
      check(whole.code == korvalto::errors::code::overflow, "beyond the singles' range is 6");
    } else {
      check(whole.code == 0, "a plain decimal number reads");
      check(whole.number.length == text.size(), "a plain decimal number is taken whole");
      check(whole.number.value == single, "the nearest double, rounded to the nearest single");
    }
  }
  return 0;
}
