#pragma once

#include <string>

namespace korvalto::fuzz {

// The printed number form of a finite single made again from its rule alone, apart from the
// diary's code: the exact value to 16 significant digits, rounded to 7 by the eighth digit,
// trailing zeros dropped, then the fixed form when the last digit's power of ten e has
// |e| <= 7 and the digits end at most 7 places before the point, else the exponent form.
std::string reference_printed_form(float value);

// What is wrong with `form` as the printed number form of the finite `value`, or the empty
// text when nothing is: its shape (the sign character, at most 7 significant digits in the
// fixed or the exponent form, one trailing space), and reading it back: by strtod to a value
// within half a unit of the 7th significant digit of `value`, and by the diary's numeric syntax
// to that value rounded to a single, taking all of the form but its trailing space.
std::string printed_form_fault(float value, const std::string& form);

}  // namespace korvalto::fuzz
