#pragma once

#include <functional>
#include <optional>
#include <span>
#include <string>

namespace korvalto::long_view {

// One weigh-in on the chart: where it stands along the bottom (a day number, or its place in a
// sequence without dates), its weight and the trend after it.
struct ChartPoint {
  long long x = 0;
  double weight = 0;
  double trend = 0;
};

// How the chart is drawn: its width in columns, Unicode or plain ASCII, with colour or not.
struct ChartStyle {
  int columns = 80;
  bool utf8 = true;
  bool colour = false;
};

// The goal weight, and its text for the legend.
struct ChartGoal {
  double weight = 0;
  std::string text;
};

// The label along the bottom for a place `x`: its date, or its number.
using ChartLabel = std::function<std::string(long long x)>;

inline constexpr int chart_rows = 16;
inline constexpr int narrowest_chart = 40;
// A weight or a trend this share of the weights' level or nearer to it is within the chart's
// range; a weight further off (a typing error) is marked at the edge instead.
inline constexpr double near_level_share = 0.1;

// The chart of `points` (in order along the bottom, each x once, at least one): each weight a
// point, the trend a line, the goal a level, over 16 rows, as wide as `style.columns` (at
// least 40), each line ended by a line feed. The range is fitted to the trend and the
// weights near the level of the weights around them (the trend that a typing error pulls
// away runs off the edge); labels of the weights on the left, of the places along the
// bottom, and a legend beneath.
std::string trend_chart(std::span<const ChartPoint> points, const ChartGoal& goal,
                        const ChartLabel& label, const ChartStyle& style);

}  // namespace korvalto::long_view
