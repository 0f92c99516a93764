#include "long_view/import_weights.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <string>
#include <system_error>

namespace korvalto::long_view {

FieldWeight weight_of_field(std::string_view field, bool decimal_comma) {
  std::string text(field);
  if (decimal_comma) std::replace(text.begin(), text.end(), ',', '.');
  float weight = 0;
  const char* const end = text.data() + text.size();
  const auto read = std::from_chars(text.data(), end, weight);
  if (read.ptr != end || (read.ec != std::errc() && read.ec != std::errc::result_out_of_range)) {
    return {};
  }
  // "inf" and "nan" are no numbers of a weight.
  if (read.ec == std::errc() && !std::isfinite(weight)) return {};
  // A number below zero is that whatever its size: std::from_chars keeps no value for one
  // beyond a single's range.
  if (text.starts_with('-')) return {FieldWeight::Reading::zero_or_below};
  if (read.ec == std::errc::result_out_of_range) return {FieldWeight::Reading::beyond_range};
  if (weight == 0) return {FieldWeight::Reading::zero_or_below};
  return {FieldWeight::Reading::weight, weight};
}

}  // namespace korvalto::long_view
