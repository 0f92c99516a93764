#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::long_view {

// The shortest text that std::from_chars reads back as the same single (std::to_chars): 185,
// 180.5, 1e+07. The journal's form of a weight.
std::string shortest_weight(float weight);
// A weight as the journal holds it: the whole text one number that std::from_chars reads as
// a finite single ("185", "180.5", "1.85e2"); nothing for any other text.
std::optional<float> weight_of_text(std::string_view text);
// `value` rounded to `decimals` decimals, written with all of them ("182.40"); a value that
// rounds to 0 is written without a minus sign.
std::string with_decimals(double value, int decimals);
// `value` rounded to a whole number of tens to the `power`, in exponent form with every digit
// down to that power ("3.5e+38" for 3.5E+38 to the power 37, "1.00e+12" to the power 10); a
// value that rounds to 0 is "0".
std::string with_exponent(double value, int power);

}  // namespace korvalto::long_view
