/*
 * Smooths a run of weights into a trend, fits a straight line to its latest weeks and projects
 * that line to a goal weight. The functions share no state; results pass through the caller, which
 * pairs the trend with its dates for the rate and hands the rate on to the outlook. An answer that
 * cannot be given comes back as an empty optional or a kind, not as an error.
 */
#include "long_view/trend.h"

#include <cmath>

namespace korvalto::long_view {

int days_counted(CalendarDay first, CalendarDay last) {
  return static_cast<int>((last - first).count()) + 1;
}

std::vector<double> trend_of(std::span<const float> weights) {
  std::vector<double> trend;
  trend.reserve(weights.size());
  for (const float weight : weights) {
    trend.push_back(trend.empty() ? weight
                                  : trend.back() + smoothing_factor * (weight - trend.back()));
  }
  return trend;
}

std::optional<WeeklyRate> weekly_rate(std::span<const TrendDay> days) {
  if (days.empty()) return std::nullopt;
  const CalendarDay latest = days.back().day;
  // With the latest weigh-in on day 100, day 73 is still in the window (27 days back) and day 72
  // is not.
  std::size_t first = days.size() - 1;
  while (first > 0 && (latest - days[first - 1].day).count() < rate_window_days) --first;
  const std::span<const TrendDay> window = days.subspan(first);
  // Two different days also keep the variance below above zero, so the division is defined.
  if (window.size() < 2 || (latest - window.front().day).count() < shortest_rate_span_days) {
    return std::nullopt;
  }
  // Days counted from the first of the window, so that the sums stay small.
  double mean_day = 0;
  double mean_trend = 0;
  for (const TrendDay& d : window) {
    mean_day += static_cast<double>((d.day - window.front().day).count());
    mean_trend += d.trend;
  }
  mean_day /= static_cast<double>(window.size());
  mean_trend /= static_cast<double>(window.size());
  double covariance = 0;
  double variance = 0;
  for (const TrendDay& d : window) {
    const double x = static_cast<double>((d.day - window.front().day).count()) - mean_day;
    covariance += x * (d.trend - mean_trend);
    variance += x * x;
  }
  // Trends of 80 on day 0 and 79.3 on day 7 give -2.45 / 24.5, or -0.1 a day: -0.7 a week over 8
  // days.
  return WeeklyRate{7 * covariance / variance, days_counted(window.front().day, latest)};
}

GoalOutlook goal_outlook(double first_weight, double latest_trend, std::optional<WeighInDays> days,
                         std::optional<double> rate, double goal) {
  using Kind = GoalOutlook::Kind;
  // +1 where the goal lies above the start, -1 where it lies below.
  const double towards = goal > first_weight ? 1 : -1;
  // Starting at 90 with a goal of 80, a trend of 79.5 gives 0.5 x -1, not above zero, so reached.
  if (goal == first_weight || (goal - latest_trend) * towards <= 0) return {Kind::reached, {}};
  if (!days) return {Kind::no_rate, {}};
  if (const int weighed = days_counted(days->first, days->latest); weighed < fewest_goal_days) {
    return {Kind::too_early, {}, weighed};
  }
  // A long journal can still lack a rate, as when its latest weigh-in follows a gap of months.
  if (!rate) return {Kind::no_rate, {}};
  if (*rate == 0) return {Kind::not_moving, {}};
  if (*rate * towards < 0) return {Kind::moving_away, {}};
  // The first whole day at the goal; a quotient a rounding away from a whole number is that
  // number.
  const double days_ahead = std::ceil((goal - latest_trend) / (*rate / 7) - 1e-9);
  // Checked before the cast below, since a tiny rate can give a quotient too large for an int.
  if (days_ahead > farthest_goal_days) return {Kind::too_far, {}};
  return {Kind::on_date, days->latest + std::chrono::days{static_cast<int>(days_ahead)}};
}

}  // namespace korvalto::long_view
