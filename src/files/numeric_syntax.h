#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvalto::files {

// A number read from the start of a text by the numeric text syntax, the one rule by which the
// diary turns text into a number, for file items and keyboard input alike.
struct ScannedNumber {
  float value = 0;
  // How many characters of the text the number took (blanks inside and before it included,
  // blanks after it not); the caller decides what may follow. A sign or a point alone is
  // taken; a word is not (length 0).
  std::size_t length = 0;
  // Whether the number has a digit: a sign, a point, a type mark or "&H" alone reads as 0
  // without one.
  bool has_digit = false;
};

// The number at the start of a text, or the error the syntax refuses it with.
struct NumberReading {
  ScannedNumber number;
  // 0, or 6 beyond the single-precision range or for an "&H" or "&O" form beyond 32 bits, or
  // 13 for a type mark that does not fit the value; `number` then means nothing.
  std::uint16_t failure = 0;
};

// Reads the number at the start of `text`. A text with no digit reads as 0. Raises nothing and
// allocates nothing, so that readers that may do neither (the korvalto command's gate) read
// numbers by the same rule as the diary.
NumberReading read_numeric_text(std::string_view text);

// The same, the failure raised as the diary's error (6 or 13). It is defined apart, in
// scan_number.cpp: the korvalto command builds numeric_syntax.cpp without exceptions, and this
// raises.
ScannedNumber scan_number(std::string_view text);

}  // namespace korvalto::files
