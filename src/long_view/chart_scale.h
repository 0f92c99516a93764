#pragma once

namespace korvalto::long_view {

// The vertical scale of a chart: `rows` rows of `step` each, row r (from the bottom, from 0)
// standing for the weights within half a step of base + r x step. The step is 1, 2 or 5 times
// a power of ten, so the labels are round numbers; each row has 4 Braille dots' height.
struct ChartScale {
  int rows = 0;
  double base = 0;
  double step = 1;
  int decimals = 0;  // the decimals a label needs

  static constexpr int dots_per_row = 4;

  double value_of_row(int row) const { return base + row * step; }
  // The dot row (from the bottom, 4 to a row) of `value`: below 0 under the chart, from
  // dot_rows() on above it.
  int dot_row(double value) const;
  int dot_rows() const { return rows * dots_per_row; }
};

// The scale of `rows` rows with the smallest step that holds every value from `lowest` to
// `highest`, centred; a range narrower than `narrowest_range` is widened to it about its middle.
ChartScale fit_scale(double lowest, double highest, int rows);
inline constexpr double narrowest_range = 1.0;

}  // namespace korvalto::long_view
