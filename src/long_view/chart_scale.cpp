/*
 * Fits a chart's rows to a range of values with round steps, places values on the finer dot grid
 * and writes the row labels. fit_scale() settles the base, step and power on which the other two
 * rely.
 */
#include "long_view/chart_scale.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "long_view/weight_text.h"

namespace korvalto::long_view {

int ChartScale::dot_row(double value) const {
  // A row's band starts half a step below its value: with base 180 and step 2, the value 180 gives
  // (180 - 179) / 2 x 4 = 2, the middle of row 0's four dots.
  const double position = (value - (base - step / 2)) / step * dots_per_row;
  // Far beyond the chart is just beyond it, whatever the value.
  return static_cast<int>(std::floor(std::clamp(position, -1.0, double(dot_rows()))));
}

ChartScale fit_scale(double lowest, double highest, int rows) {
  const double middle = (lowest + highest) / 2;
  const double narrowest = std::max(narrowest_range, std::abs(middle) * narrowest_share);
  if (highest - lowest < narrowest) {
    lowest = middle - narrowest / 2;
    highest = middle + narrowest / 2;
  }
  // There is one step fewer than rows, so `rows` must be at least 2. For 180 to 190 in 8 rows this
  // is 10 / 7, about 1.43: step 1 is too small and 2 is taken, the top value falls on row 5, and
  // one of the two spare rows goes below, giving a base of 178.
  const double least_step = (highest - lowest) / (rows - 1);
  int power = static_cast<int>(std::floor(std::log10(least_step)));
  for (;; ++power) {
    for (const int mantissa : {1, 2, 5}) {
      const double step = mantissa * std::pow(10.0, power);
      if (step < least_step) continue;
      ChartScale scale{rows, std::round(lowest / step) * step, step, power};
      const int top_row = static_cast<int>(std::round((highest - scale.base) / step));
      // Rounding can put the base below `lowest`, so the top is checked again and a step that
      // leaves it outside gives way to the next.
      if (top_row > rows - 1) continue;
      // The rows left over go half above and half below.
      scale.base -= ((rows - 1 - top_row) / 2) * step;
      return scale;
    }
  }
}

std::vector<std::string> row_labels(const ChartScale& scale, int every) {
  std::vector<std::string> labels(static_cast<std::size_t>(scale.rows));
  bool too_long = false;
  // `every` must be at least 1, or the row would not advance.
  for (int row = 0; row < scale.rows; row += every) {
    std::string& label = labels[static_cast<std::size_t>(row)];
    label = with_decimals(scale.value_of_row(row), std::max(0, -scale.power));
    too_long = too_long || label.size() > longest_fixed_label;
  }
  if (too_long) {
    for (int row = 0; row < scale.rows; row += every) {
      labels[static_cast<std::size_t>(row)] = with_exponent(scale.value_of_row(row), scale.power);
    }
  }
  return labels;
}

}  // namespace korvalto::long_view
