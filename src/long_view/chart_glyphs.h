#pragma once

#include <string_view>

namespace korvalto::long_view {

// What a cell of the chart shows, which chooses its glyph and its colour.
enum class ChartMark {
  blank,
  trend,   // the trend line
  weight,  // a day's weight
  beyond,  // a weight beyond the chart's range, at its edge
  goal,    // the goal weight's level
};

// The characters a chart is drawn with.
struct ChartGlyphs {
  bool braille = false;  // the trend in Braille dots, else in the line characters below
  std::string_view trend_flat, trend_rising, trend_falling;
  std::string_view trend_sample;  // the trend in the legend
  std::string_view weight, above, below, goal;
  std::string_view axis, axis_tick, corner, baseline, baseline_tick;
};

// Unicode (Braille dots and box drawing) where the locale is UTF-8, plain ASCII otherwise.
const ChartGlyphs& chart_glyphs(bool utf8);

// The SGR sequence that colours `mark` (empty for none), and the one that ends a colour.
std::string_view colour_of(ChartMark mark);
inline constexpr std::string_view colour_end = "\x1b[0m";

}  // namespace korvalto::long_view
