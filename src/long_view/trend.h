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
// The goal's date needs the journal's first and last weigh-ins this many days apart. The trend
// starts at the first weigh-in and each weigh-in moves it only a tenth of the way, so over a
// shorter journal its rate says more of where the journal began than of where the weight is
// going, and a date from it misleads.
inline constexpr int goal_days_apart = 14;
// That is this many days of weigh-ins, counted as days_counted() counts them. The goal's line
// says how many days apart it needs (14), and how many days its weigh-ins cover, counted as the
// rate counts them (a week apart is 8).
inline constexpr int fewest_goal_days = goal_days_apart + 1;
// A goal further ahead than this is given no date.
inline constexpr int farthest_goal_days = 36525;

// The days from `first` to `last`, both of them counted: a week apart is 8 days. The weekly
// rate counts the days it covers so ("over the last 8 days"), and the goal's line the days of
// weigh-ins ("8 days of weigh-ins"), so that the two name the same number for one journal.
int days_counted(CalendarDay first, CalendarDay last);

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
  // From the first weigh-in it was taken over to the latest, as days_counted() counts them: 8
  // to 28.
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
    too_early,    // not reached, and the weigh-ins span fewer than fewest_goal_days
    no_rate,      // no rate to go by
  };
  Kind kind = Kind::no_rate;
  std::optional<CalendarDay> date;
  // For too_early: the days the weigh-ins span, as days_counted() counts them.
  int days_weighed = 0;
};

// The first and the latest day of the weigh-ins.
struct WeighInDays {
  CalendarDay first;
  CalendarDay latest;
};

// Where the trend stands against `goal`. Which side of the goal is "past" it is told by the
// first weight of all: a diary that started above its goal reaches it coming down, one that
// started below going up. Short of the goal, weigh-ins that span fewer than fewest_goal_days
// are too early for anything the rate would say. The date, where there is one, is the first
// day on which the trend of the latest day moving at `rate` a week is at the goal. `days` are
// needed for anything but "reached": the weights of a history have none, and no rate either.
GoalOutlook goal_outlook(double first_weight, double latest_trend, std::optional<WeighInDays> days,
                         std::optional<double> rate, double goal);

}  // namespace korvalto::long_view
