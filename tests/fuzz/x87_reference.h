#pragma once

#include <optional>

#include "extended_cases.h"

namespace korvalto::fuzz {

// The x87 floating-point unit of x86-64, whose long double is the double-extended format, as
// the reference for the diary's own extended arithmetic: the same operations on the same
// operands, computed by the hardware (round to nearest, 64-bit precision, as Linux starts a
// program), each result read back bit for bit. Only built for x86-64.

// The x87 value of `value`, whose exponent lies in the x87's normal range.
long double to_x87(Extended value);
// The value of an x87 result, or nothing for an infinity or a NaN.
std::optional<Extended> from_x87(long double value);

// Whether the x87 unit rounds to nearest at 64-bit precision, as the reference needs.
bool x87_rounds_to_nearest_extended();

// The results the x87 unit gives, with the rules' errors where it gives an infinity or a NaN:
// for a zero divisor, 11 for an infinite quotient, 6 for a NaN; 6 for a stored value that
// rounds to an infinity or for a whole number outside 16 bits.
PairResults x87_results(Extended left, Extended right);
WeighInResults x87_results(const WeighIns& day);

}  // namespace korvalto::fuzz
