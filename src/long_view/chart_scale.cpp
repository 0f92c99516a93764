/*
 * Chooses a scale with round steps for a range of weights, and places a weight on it as a dot row.
 */
#include "long_view/chart_scale.h"

#include <algorithm>
#include <cmath>

namespace korvalto::long_view {

int ChartScale::dot_row(double value) const {
  // base is the middle of row 0, so the chart begins half a step lower. With base 180 and step 1,
  // the weight 180 gives (180 - 179.5) x 4 = 2, dot row 2.
  const double position = (value - (base - step / 2)) / step * dots_per_row;
  // Far beyond the chart is just beyond it, whatever the value.
  return static_cast<int>(std::floor(std::clamp(position, -1.0, double(dot_rows()))));
}

ChartScale fit_scale(double lowest, double highest, int rows) {
  if (highest - lowest < narrowest_range) {
    const double middle = (lowest + highest) / 2;
    lowest = middle - narrowest_range / 2;
    highest = middle + narrowest_range / 2;
  }
  // Needs at least two rows, or this divides by zero. For 180 to 187 on 10 rows it is about 0.78:
  // steps 0.1, 0.2 and 0.5 are too small, 1 fits with base 180 and top row 7, and one spare row
  // below moves base to 179.
  const double least_step = (highest - lowest) / (rows - 1);
  int power = static_cast<int>(std::floor(std::log10(least_step)));
  for (;; ++power) {
    for (const int mantissa : {1, 2, 5}) {
      const double step = mantissa * std::pow(10.0, power);
      if (step < least_step) continue;
      ChartScale scale{rows, std::round(lowest / step) * step, step, std::max(0, -power)};
      const int top_row = static_cast<int>(std::round((highest - scale.base) / step));
      if (top_row > rows - 1) continue;
      // The rows left over go half above and half below.
      scale.base -= ((rows - 1 - top_row) / 2) * step;
      return scale;
    }
  }
}

}  // namespace korvalto::long_view
