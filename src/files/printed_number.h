#pragma once

#include <cstdint>
#include <string>

#include "errors/number_types.h"

namespace korvalto::files {

// The printed number form, the one text form of a number on the screen and in the files (it
// lives with the files, which lie below the screen, so that both can use it):
// a sign character (space or "-"), at most 7 significant digits in fixed or exponent form,
// and one trailing space. 185 prints as " 185 ", 0.5 as " .5 ", 1E7 as " 1E+07 ".
std::string printed_number(errors::Single value);
// The same form for a 16-bit integer: -32768 prints as "-32768 ".
std::string printed_integer(std::int16_t value);

}  // namespace korvalto::files
