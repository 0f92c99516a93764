#pragma once

#include <string_view>

namespace korvalto::long_view {

// What a weight field of a file brought in from elsewhere holds.
struct FieldWeight {
  enum class Reading {
    weight,        // a weigh-in's weight: `weight`, finite and above zero
    not_a_number,  // no number, or text beside one ("81.4 kg", "inf")
    zero_or_below,
    beyond_range,  // a number beyond a single's range (1e39, 1e-50)
  };
  Reading reading = Reading::not_a_number;
  float weight = 0;

  bool operator==(const FieldWeight&) const = default;
};

// `field` (blanks around it already gone) read as a weight: a number as std::from_chars reads
// a single, the weight's own form in the journal ("81.4", "185", ".5", "1e+07"), with a comma
// for the decimal point where `decimal_comma` ("81,4"; a file whose fields are parted by
// something other than commas). The weight is taken as written, whatever its unit.
FieldWeight weight_of_field(std::string_view field, bool decimal_comma);

}  // namespace korvalto::long_view
