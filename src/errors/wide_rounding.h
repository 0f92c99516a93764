#pragma once

namespace korvalto::errors {

// The whole numbers in which the extended arithmetic forms its exact results and rounds them.
__extension__ typedef unsigned __int128 WideWhole;

// `value` divided by 2^`dropped` (1 to 127), rounded to the nearest whole number, halfway
// between two to the even one: the one rounding of the numeric rules, at whatever place it
// rounds (a 64-bit significand, a whole number, a single).
inline WideWhole rounded_shift(WideWhole value, int dropped) {
  WideWhole kept = value >> dropped;
  const WideWhole rest = value - (kept << dropped);
  const WideWhole half = WideWhole{1} << (dropped - 1);
  if (rest > half || (rest == half && (kept & 1) != 0)) ++kept;
  return kept;
}

}  // namespace korvalto::errors
