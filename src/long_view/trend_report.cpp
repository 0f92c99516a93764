/*
 * Writes the long view's text: a report with a heading, a chart, the latest trend, the weekly rate
 * and a goal line, or the same trend as CSV. Dated weigh-ins and undated history weights take
 * separate paths that share the chart and goal helpers. On both, the trend is computed over all
 * the weights first and only then cut to what the chart shows, so the numbers do not depend on the
 * chart's length. The report needs at least one weight, while the CSV accepts none.
 */
#include "long_view/trend_report.h"

#include <algorithm>
#include <span>

#include "long_view/trend.h"
#include "long_view/weight_text.h"

namespace korvalto::long_view {
namespace {

std::string shown_trend(double trend) {
  return with_decimals(trend, 1);
}

// The plus sign is decided on the rounded text as well as the number, so a rise too small for two
// decimals reads "0.00" and not "+0.00".
std::string shown_rate(double rate) {
  const std::string shown = with_decimals(rate, 2);
  return rate > 0 && shown != "0.00" ? "+" + shown : shown;
}

// Fits only nouns that take a plain "s"; a count of 0 takes it too.
std::string plural(std::size_t count, const std::string& one) {
  return std::to_string(count) + " " + one + (count == 1 ? "" : "s");
}

std::string goal_line(const std::string& goal, const GoalOutlook& outlook) {
  using Kind = GoalOutlook::Kind;
  const std::string start = "Goal " + goal + ": ";
  switch (outlook.kind) {
    case Kind::reached:
      return start + "reached\n";
    case Kind::on_date:
      // The date can be read without a check because goal_outlook() fills it in whenever it
      // answers on_date.
      return start + "about " + iso_date(*outlook.date) + " at this rate\n";
    case Kind::too_far:
      return start + "more than a hundred years away at this rate\n";
    case Kind::not_moving:
      return start + "no date, the trend is not moving\n";
    case Kind::moving_away:
      return start + "no date, the trend is moving away from it\n";
    case Kind::too_early:
      return start + "too early to tell (" +
             plural(static_cast<std::size_t>(outlook.days_weighed), "day") +
             " of weigh-ins; it needs " + std::to_string(goal_days_apart) + ")\n";
    // Leaves the switch for the closing return, which also gives the function a result after the
    // last case.
    case Kind::no_rate:
      break;
  }
  return start + "no date without a weekly rate\n";
}

std::vector<float> weights_of(const std::vector<WeighIn>& weigh_ins) {
  std::vector<float> weights;
  for (const WeighIn& w : weigh_ins) weights.push_back(w.weight);
  return weights;
}

// The chart of the latest weigh-ins of `points` (all of them in order).
std::string chart_of(std::span<const ChartPoint> points, float goal_weight, const ChartLabel& label,
                     const ChartStyle& style) {
  // The cap at the number of points matters because last() must not be asked for more than the
  // span holds. The points already carry their trend, so the first one drawn keeps the influence
  // of the weigh-ins left out.
  const std::size_t shown = std::min(points.size(), charted_weigh_ins);
  return trend_chart(points.last(shown), {goal_weight, shortest_weight(goal_weight)}, label, style);
}

std::string dated_report(const std::vector<WeighIn>& weigh_ins, float goal_weight,
                         const ChartStyle& style) {
  const std::vector<double> trend = trend_of(weights_of(weigh_ins));
  std::vector<ChartPoint> points;
  std::vector<TrendDay> days;
  for (std::size_t i = 0; i < weigh_ins.size(); ++i) {
    // The day number serves as the place along the bottom, so a gap between dates shows as a gap
    // in the chart.
    points.push_back({weigh_ins[i].day.time_since_epoch().count(), weigh_ins[i].weight, trend[i]});
    days.push_back({weigh_ins[i].day, trend[i]});
  }
  const std::size_t shown = std::min(points.size(), charted_weigh_ins);
  // Needs a weigh-in to read; trend_report() comes here only when the dated list has one.
  const CalendarDay latest = weigh_ins.back().day;
  // With 10 weigh-ins of which 4 are shown, this is index 6, the first of the last four.
  const CalendarDay first_shown = weigh_ins[weigh_ins.size() - shown].day;
  const std::string count = shown == points.size() ? plural(shown, "weigh-in")
                                                   : "The last " + std::to_string(shown) + " of " +
                                                         plural(points.size(), "weigh-in");
  const std::string dates =
      first_shown == latest ? iso_date(latest) : iso_date(first_shown) + " to " + iso_date(latest);
  std::string report = count + ", " + dates + "\n";
  // The label turns the day number stored as x back into its date.
  report += chart_of(
      points, goal_weight, [](long long x) { return iso_date(CalendarDay{std::chrono::days{x}}); },
      style);

  // Taken from all the days rather than the charted ones, as weekly_rate() picks its own window.
  const std::optional<WeeklyRate> rate = weekly_rate(days);
  // One weigh-in is a point, not yet a trend.
  report += weigh_ins.size() == 1
                ? "\nTrend: none yet, it starts with the second weigh-in\n"
                : "\nTrend: " + shown_trend(trend.back()) + " on " + iso_date(latest) + "\n";
  report += rate ? "Weekly rate: " + shown_rate(rate->change) + " a week over the last " +
                       std::to_string(rate->days_covered) + " days\n"
                 : "Weekly rate: none yet, it needs weigh-ins a week apart in the last " +
                       std::to_string(rate_window_days) + " days\n";
  // The outlook needs just the change in a week; a missing rate stays missing, so it is not
  // mistaken for a rate of 0.
  const std::optional<double> change = rate ? std::optional(rate->change) : std::nullopt;
  // The side of the goal comes from the first weigh-in of the whole journal, even when the chart
  // starts later.
  report +=
      goal_line(shortest_weight(goal_weight),
                goal_outlook(weigh_ins.front().weight, trend.back(),
                             WeighInDays{weigh_ins.front().day, latest}, change, goal_weight));
  return report;
}

std::string undated_report(const std::vector<float>& weights, float goal_weight,
                           const ChartStyle& style) {
  const std::vector<double> trend = trend_of(weights);
  std::vector<ChartPoint> points;
  for (std::size_t i = 0; i < weights.size(); ++i) {
    // Places count from 1, so the label under the oldest weight is 1.
    points.push_back({static_cast<long long>(i + 1), weights[i], trend[i]});
  }
  std::string report =
      "The history's " + plural(weights.size(), "weight") + ", oldest first, without dates\n";
  report += chart_of(
      points, goal_weight, [](long long x) { return std::to_string(x); }, style);
  report += "\nTrend: " + shown_trend(trend.back()) + " after the history's " +
            plural(weights.size(), "weight") + "\n";
  report += "Weekly rate: none, the history's weights have no dates\n";
  // Without days or a rate, the outlook can only be "reached" or "no_rate".
  report += goal_line(
      shortest_weight(goal_weight),
      goal_outlook(weights.front(), trend.back(), std::nullopt, std::nullopt, goal_weight));
  return report;
}

}  // namespace

// Dated weigh-ins win if both lists are filled. With both empty, the undated path would read the
// front and back of an empty vector, so the caller has to rule that out, as long_view() does with
// its refusal.
std::string trend_report(const Weights& weights, float goal_weight, const ChartStyle& style) {
  return weights.dated.empty() ? undated_report(weights.undated, goal_weight, style)
                               : dated_report(weights.dated, goal_weight, style);
}

// An empty journal gives the header line alone. Weights of 80 and then 81 give trends of 80 and
// 80.1, the second written as "80.10": one decimal more than the report shows.
std::string trend_csv(const std::vector<WeighIn>& weigh_ins) {
  const std::vector<double> trend = trend_of(weights_of(weigh_ins));
  std::string csv = "date,weight,trend\r\n";
  for (std::size_t i = 0; i < weigh_ins.size(); ++i) {
    csv += iso_date(weigh_ins[i].day) + "," + shortest_weight(weigh_ins[i].weight) + "," +
           with_decimals(trend[i], 2) + "\r\n";
  }
  return csv;
}

}  // namespace korvalto::long_view
