#pragma once

#include <optional>
#include <span>
#include <vector>

#include "long_view/calendar_day.h"

namespace korvalto::long_view {

// Each weigh-in moves the trend this share of the way from where it stood to that day's weight.
inline constexpr double smoothing_factor = 0.1;
// The weekly rate looks at the weigh-ins of this many days, the latest one's included...
inline constexpr int rate_window_days = 28;
// ...and needs at least this many days between the first and the last of them.
inline constexpr int shortest_rate_span_days = 7;
// A goal further ahead than this is given no date.
inline constexpr int farthest_goal_days = 36525;

// The trend after each of `weights`, taken in order: the first weight itself, then
// trend + 0.1 x (weight - trend) for each later one. Days without a weigh-in have no weight
// here, so they change nothing.
std::vector<double> trend_of(std::span<const float> weights);

// The trend on the day of one weigh-in.
struct TrendDay {
  CalendarDay day;
  double trend = 0;
};

// The trend's rate, and the days it was taken over.
struct WeeklyRate {
  double change = 0;  // in a week
  // From the first weigh-in it was taken over to the latest, both counted: 8 to 28.
  int days_covered = 0;
};

// The change of the trend in a week: the least-squares slope of the trend against the date,
// over the weigh-ins of the 28 days that end with the latest one, times 7. Nothing with fewer
// than two weigh-ins in those days, or less than a week between the first and the last.
// `days` are in date order, one for each date.
std::optional<WeeklyRate> weekly_rate(std::span<const TrendDay> days);

// When the trend reaches the goal weight.
struct GoalOutlook {
  enum class Kind {
    reached,      // the trend is at the goal or past it
    on_date,      // ahead along the rate: `date`
    too_far,      // ahead along the rate, but more than a hundred years away
    not_moving,   // a rate of 0
    moving_away,  // a rate away from the goal
    no_rate,      // no rate to go by
  };
  Kind kind = Kind::no_rate;
  std::optional<CalendarDay> date;
};

// Where the trend stands against `goal`. Which side of the goal is "past" it is told by the
// first weight of all: a diary that started above its goal reaches it coming down, one that
// started below going up. The date, where there is one, is the first day on which the trend
// of `latest_day` moving at `rate` a week is at the goal. `latest_day` is needed for a date
// only: the weights of a history have none, and no rate either.
GoalOutlook goal_outlook(double first_weight, double latest_trend,
                         std::optional<CalendarDay> latest_day, std::optional<double> rate,
                         double goal);

}  // namespace korvalto::long_view
