#pragma once

#include <cstddef>
#include <limits>
#include <string>
#include <vector>

namespace korvalto::long_view {

// The vertical scale of a chart: `rows` rows of `step` each, row r (from the bottom, from 0)
// standing for the weights within half a step of base + r x step. The step is 1, 2 or 5 times
// a power of ten, so the labels are round numbers; each row has 4 Braille dots' height.
struct ChartScale {
  int rows = 0;
  double base = 0;
  double step = 1;
  int power = 0;  // the step's power of ten

  static constexpr int dots_per_row = 4;

  double value_of_row(int row) const { return base + row * step; }
  // The dot row (from the bottom, 4 to a row) of `value`: below 0 under the chart, from
  // dot_rows() on above it.
  int dot_row(double value) const;
  int dot_rows() const { return rows * dots_per_row; }
};

// The scale of `rows` rows with the smallest step that holds every value from `lowest` to
// `highest`, centred. A range narrower than `narrowest_range`, or than `narrowest_share` of its
// middle's size, is widened to that about its middle: no two singles lie closer than about that
// share of their size, and the rows' values stay apart however large the weights.
ChartScale fit_scale(double lowest, double highest, int rows);
inline constexpr double narrowest_range = 1.0;
inline constexpr double narrowest_share = std::numeric_limits<float>::epsilon();

// A label longer than this in fixed form is too wide for the chart's margin.
inline constexpr std::size_t longest_fixed_label = 10;

// The labels of every `every`th row from the bottom (the other rows' are empty): each row's
// value with the decimals the step needs ("182.5"), or, where one of them would be longer than
// `longest_fixed_label`, all in exponent form with the digits the step needs ("3.5e+38").
std::vector<std::string> row_labels(const ChartScale& scale, int every);

}  // namespace korvalto::long_view
