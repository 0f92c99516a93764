#pragma once

#include <cstddef>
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
};

// Reads the number at the start of `text`. A text with no digit reads as 0. Raises 6 beyond
// the single-precision range or for an "&H" or "&O" form beyond 32 bits, and 13 for a type
// mark that does not fit the value.
ScannedNumber scan_number(std::string_view text);

}  // namespace korvalto::files
