#pragma once

#include <string>
#include <vector>

#include "long_view/journal.h"
#include "long_view/trend_chart.h"

namespace korvalto::long_view {

// The weights a report is made of: the journal's weigh-ins with their dates, or, where the
// journal holds too few, the history's weights in their order without dates.
struct Weights {
  std::vector<WeighIn> dated;
  std::vector<float> undated;  // used when `dated` is empty
};

// The chart holds the latest weigh-ins, at most this many.
inline constexpr std::size_t charted_weigh_ins = 90;

// The report of `weights` (not both empty) against `goal_weight`: a line on what it shows, the
// chart, then the latest trend weight (a single weigh-in is no trend yet), the weekly rate
// with the days it is taken over, and when the trend reaches the goal (too early to tell, short
// of it, while the weigh-ins span fewer than fewest_goal_days). Lines end in a line feed.
std::string trend_report(const Weights& weights, float goal_weight, const ChartStyle& style);

// The journal's weigh-ins with the trend as a third column to two decimals, under the header
// "date,weight,trend", each line ended by CR LF.
std::string trend_csv(const std::vector<WeighIn>& weigh_ins);

}  // namespace korvalto::long_view
