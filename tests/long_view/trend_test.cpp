#include "long_view/trend.h"

#include <gtest/gtest.h>

#include <vector>

namespace korvalto::long_view {
namespace {

using std::chrono::days;

constexpr CalendarDay march_1{std::chrono::year{2027} / 3 / 1};
// Weigh-ins over the month up to the 1st of March: long enough for a goal's date.
constexpr WeighInDays a_month{march_1 - days{30}, march_1};

struct TrendCase {
  const char* name;
  std::vector<float> weights;
  std::vector<double> trend;  // worked out by hand
};

TEST(Trend, EachWeighInMovesItATenthOfTheWay) {
  const TrendCase cases[] = {
      {"a single weight", {185}, {185}},
      {"a constant series", {180, 180, 180, 180}, {180, 180, 180, 180}},
      // 180, then 180 + 1 = 181, 181 + 0.9 = 181.9, 181.9 + 0.81 = 182.71, + 0.729
      {"a step up", {180, 190, 190, 190, 190}, {180, 181, 181.9, 182.71, 183.439}},
      // 200, 200 - 2 = 198, 198 + 0.2 = 198.2
      {"down and back", {200, 180, 200}, {200, 198, 198.2}},
      {"no weight at all", {}, {}},
  };
  for (const TrendCase& c : cases) {
    SCOPED_TRACE(c.name);
    const std::vector<double> trend = trend_of(c.weights);
    // Has to stop the test on a mismatch, since the loop below indexes both vectors by the size of
    // one.
    ASSERT_EQ(trend.size(), c.trend.size());
    // The weights are whole numbers and exact as floats, but results such as 181.9 have no exact
    // binary form, hence the tolerance.
    for (std::size_t i = 0; i < trend.size(); ++i) EXPECT_NEAR(trend[i], c.trend[i], 1e-9) << i;
  }
}

// A line of `count` points, `every` days apart from march_1 on. The slope is per day, not per
// point: 10 points every 3 days from 150 at 0.25 end on day 27 at 156.75.
std::vector<TrendDay> straight_line(int count, int every, double start, double per_day) {
  std::vector<TrendDay> line;
  for (int i = 0; i < count; ++i) {
    line.push_back({march_1 + days{i * every}, start + per_day * i * every});
  }
  return line;
}

TEST(WeeklyRate, IsTheSlopeOfAStraightLineTimesSeven) {
  EXPECT_NEAR(weekly_rate(straight_line(28, 1, 200, -0.5))->change, -3.5, 1e-9);
  EXPECT_NEAR(weekly_rate(straight_line(10, 3, 150, 0.25))->change, 1.75, 1e-9);
  // Compared exactly: goal_outlook tells a rate of 0 from a small one, so a level line must not
  // leave a rounding residue.
  EXPECT_EQ(weekly_rate(straight_line(8, 1, 180, 0))->change, 0.0);
}

TEST(WeeklyRate, TakesOnlyTheLast28Days) {
  // A fall of 1 a day until day 20, then 0.5 a day up to day 60: only the last 28 days count,
  // that is days 33 to 60.
  std::vector<TrendDay> days_of_trend;
  for (int d = 0; d <= 60; ++d) {
    // Both branches give 180 on day 20, so the line bends without a jump. Any day before the bend
    // that slipped into the window would make the rate steeper than -3.5.
    days_of_trend.push_back({march_1 + days{d}, d <= 20 ? 200.0 - d : 180.0 - 0.5 * (d - 20)});
  }
  EXPECT_NEAR(weekly_rate(days_of_trend)->change, -3.5, 1e-9);
  // The day 28 days before the latest one is out: days 32 and 60 alone would give a rate.
  const std::vector<TrendDay> apart = {{march_1, 200}, {march_1 + days{28}, 190}};
  EXPECT_EQ(weekly_rate(apart), std::nullopt);
  const std::vector<TrendDay> just_in = {{march_1, 200}, {march_1 + days{27}, 191}};
  // The window counts both of its ends, so 27 days apart still fits in 28. The fall of 9 over 27
  // days is a third a day, or 7/3 a week.
  EXPECT_NEAR(weekly_rate(just_in)->change, -7.0 / 3.0, 1e-9);
}

// What counts is the distance between the first and the latest weigh-in, not their number: seven
// daily ones span six days and give no rate, while two that are seven days apart do.
TEST(WeeklyRate, SaysThereIsNoneWithoutTwoWeighInsAWeekApart) {
  const struct {
    const char* name;
    std::vector<TrendDay> days;
    bool rate;
  } cases[] = {
      {"no weigh-in", {}, false},
      {"one weigh-in", {{march_1, 180}}, false},
      {"six days apart", {{march_1, 180}, {march_1 + days{6}, 179}}, false},
      {"daily for six days", straight_line(7, 1, 180, -0.2), false},
      {"seven days apart", {{march_1, 180}, {march_1 + days{7}, 179}}, true},
      {"a week of weigh-ins", straight_line(8, 1, 180, -0.2), true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(weekly_rate(c.days).has_value(), c.rate);
  }
  const std::vector<TrendDay> seven_apart = {{march_1, 180}, {march_1 + days{7}, 179}};
  EXPECT_NEAR(weekly_rate(seven_apart)->change, -1.0, 1e-9);
}

TEST(WeeklyRate, CountsTheDaysItIsTakenOver) {
  const struct {
    const char* name;
    std::vector<TrendDay> days;
    // Days from the first weigh-in inside the window to the latest, both included: seven days
    // apart makes 8. In the last case the weigh-in 40 days before march_1 is outside the window,
    // so the count starts at march_1 and gives 14.
    int covered;
  } cases[] = {
      {"28 days of weigh-ins", straight_line(28, 1, 200, -0.5), 28},
      {"every third day for a month", straight_line(10, 3, 150, 0.25), 28},
      {"two months: only the last 28 days", straight_line(60, 1, 200, -0.5), 28},
      {"eight days of weigh-ins", straight_line(8, 1, 180, -0.1), 8},
      {"seven days apart", {{march_1, 180}, {march_1 + days{7}, 179}}, 8},
      {"a gap, then a fortnight",
       {{march_1 - days{40}, 185}, {march_1, 180}, {march_1 + days{13}, 179}},
       14},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::optional<WeeklyRate> rate = weekly_rate(c.days);
    // The optional is dereferenced next, so a missing rate has to end the test here.
    ASSERT_TRUE(rate.has_value());
    EXPECT_EQ(rate->days_covered, c.covered);
  }
}

TEST(GoalOutlook, ADateAheadAlongTheRate) {
  // At 190 and falling 3.5 a week (0.5 a day), 150 is 80 days ahead.
  const GoalOutlook down = goal_outlook(200, 190, a_month, -3.5, 150);
  EXPECT_EQ(down.kind, GoalOutlook::Kind::on_date);
  EXPECT_EQ(down.date, march_1 + days{80});
  // 40.1 to go at 0.5 a day is 80.2 days: the trend is there on the 81st day.
  EXPECT_EQ(goal_outlook(200, 190.1, a_month, -3.5, 150).date, march_1 + days{81});
  // Gaining towards a goal above the start works the same way.
  const GoalOutlook up = goal_outlook(110, 115, a_month, 1.4, 120);
  EXPECT_EQ(up.kind, GoalOutlook::Kind::on_date);
  EXPECT_EQ(up.date, march_1 + days{25});  // 5 at 0.2 a day
}

TEST(GoalOutlook, SaysSoWhereThereIsNoDate) {
  using Kind = GoalOutlook::Kind;
  const struct {
    const char* name;
    double first, trend;
    std::optional<double> rate;
    double goal;
    Kind kind;
  } cases[] = {
      {"the trend at the goal", 190, 150, -1, 150, Kind::reached},
      {"the trend past the goal coming down", 190, 149.5, 0.5, 150, Kind::reached},
      {"the trend past the goal going up", 110, 121, -2, 120, Kind::reached},
      {"reached without a rate", 190, 149, std::nullopt, 150, Kind::reached},
      {"a diary that started at its goal", 150, 151, 1, 150, Kind::reached},
      {"a rate of 0", 190, 180, 0.0, 150, Kind::not_moving},
      {"a rate away from the goal below", 190, 180, 0.5, 150, Kind::moving_away},
      {"a rate away from the goal above", 110, 115, -0.5, 120, Kind::moving_away},
      {"no rate", 190, 180, std::nullopt, 150, Kind::no_rate},
      {"more than a hundred years", 190, 180, -0.001, 150, Kind::too_far},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GoalOutlook outlook = goal_outlook(c.first, c.trend, a_month, c.rate, c.goal);
    EXPECT_EQ(outlook.kind, c.kind);
    EXPECT_EQ(outlook.date, std::nullopt);
  }
  // The weights of a history have no date, so no rate and no goal date either.
  EXPECT_EQ(goal_outlook(190, 180, std::nullopt, std::nullopt, 150).kind, Kind::no_rate);
}

TEST(GoalOutlook, IsTooEarlyUntilTheWeighInsAre14DaysApart) {
  using Kind = GoalOutlook::Kind;
  const struct {
    const char* name;
    int days_apart;
    std::optional<double> rate;
    double trend;
    Kind kind;
    int days_weighed;  // for too_early
  } cases[] = {
      {"one day", 0, std::nullopt, 190, Kind::too_early, 1},
      {"a week", 7, -3.5, 190, Kind::too_early, 8},
      {"13 days apart", 13, -3.5, 190, Kind::too_early, 14},
      {"13 days apart, moving away", 13, 1, 190, Kind::too_early, 14},
      {"13 days apart, not moving", 13, 0.0, 190, Kind::too_early, 14},
      {"14 days apart", 14, -3.5, 190, Kind::on_date, 0},
      {"14 days apart, moving away", 14, 1, 190, Kind::moving_away, 0},
      // Reached is no date along the rate: it stands however young the journal.
      {"reached in a week", 7, -3.5, 149, Kind::reached, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const GoalOutlook outlook =
        goal_outlook(200, c.trend, WeighInDays{march_1 - days{c.days_apart}, march_1}, c.rate, 150);
    EXPECT_EQ(outlook.kind, c.kind);
    EXPECT_EQ(outlook.days_weighed, c.days_weighed);
    EXPECT_EQ(outlook.date.has_value(), c.kind == Kind::on_date);
  }
}

// The goal's line and the rate's name the same days for one journal.
TEST(DaysCounted, CountsBothDaysAsTheRateDoes) {
  EXPECT_EQ(days_counted(march_1, march_1), 1);
  EXPECT_EQ(days_counted(march_1, march_1 + days{7}), 8);
  EXPECT_EQ(days_counted(march_1 - days{13}, march_1), 14);
  const std::vector<TrendDay> fortnight = straight_line(10, 1, 180, -0.1);
  EXPECT_EQ(weekly_rate(fortnight)->days_covered,
            days_counted(fortnight.front().day, fortnight.back().day));
}

}  // namespace
}  // namespace korvalto::long_view
