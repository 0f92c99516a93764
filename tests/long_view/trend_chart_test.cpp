/*
 * Renders a fixed series of weigh-ins as a text chart and compares it with stored files, then
 * checks line widths at several terminal widths and the exact layout of a chart with one point.
 * The series runs through trend_of before it is drawn, so a change in the trend's arithmetic can
 * alter the expected charts as well. Points carry their day as a plain count, which the label
 * function handed to trend_chart turns back into a date.
 */
#include "long_view/trend_chart.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "long_view/calendar_day.h"
#include "long_view/trend.h"

namespace korvalto::long_view {
namespace {

// Twelve weigh-ins over fifteen days from the 20th of February 2027, with gaps and one typing
// error (1850 for 185.0), against a goal of 183.
std::vector<ChartPoint> fortnight() {
  const CalendarDay start{std::chrono::year{2027} / 2 / 20};
  const std::vector<std::pair<int, float>> weigh_ins = {
      {0, 186.0f},  {1, 185.2f}, {2, 186.4f}, {3, 185.0f},  {5, 184.6f},  {6, 185.8f},
      {7, 1850.0f}, {8, 184.0f}, {9, 184.8f}, {12, 183.6f}, {13, 184.2f}, {14, 183.0f},
  };
  std::vector<float> weights;
  for (const auto& [day, weight] : weigh_ins) weights.push_back(weight);
  // Only the weights go in, not their days, so the gap between days 9 and 12 has no influence on
  // the trend.
  const std::vector<double> trend = trend_of(weights);
  std::vector<ChartPoint> points;
  for (std::size_t i = 0; i < weigh_ins.size(); ++i) {
    // The x value is the number of days since the epoch of CalendarDay: 20869 for the first
    // weigh-in, 20883 for the last.
    points.push_back({(start + std::chrono::days{weigh_ins[i].first}).time_since_epoch().count(),
                      weights[i], trend[i]});
  }
  return points;
}

std::string date_label(long long x) {
  return iso_date(CalendarDay{std::chrono::days{x}});
}

std::string chart_file(const std::string& name) {
  std::ifstream in(std::string(KORVALTO_CHARTS_DIR) + "/" + name, std::ios::binary);
  // A file that does not open yields an empty string, so the comparison in the caller fails too;
  // ASSERT_TRUE cannot be used in a function that returns a value.
  EXPECT_TRUE(in) << name;
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The escape character as "\e", so that the colours read as text in the files.
std::string visible_escapes(const std::string& text) {
  std::string shown;
  for (const char c : text) shown += c == '\x1b' ? std::string("\\e") : std::string(1, c);
  return shown;
}

TEST(TrendChart, ComparedAsText) {
  const struct {
    const char* file;
    ChartStyle style;
  } cases[] = {
      {"fortnight-80-utf8.txt", {80, true, false}},
      {"fortnight-132-utf8.txt", {132, true, false}},
      {"fortnight-80-ascii.txt", {80, false, false}},
      {"fortnight-132-ascii.txt", {132, false, false}},
      {"fortnight-80-utf8-colour.txt", {80, true, true}},
      {"fortnight-80-ascii-colour.txt", {80, false, true}},
  };
  const std::vector<ChartPoint> points = fortnight();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.file);
    const std::string chart = trend_chart(points, {183, "183"}, date_label, c.style);
    // Only the chart is converted: the stored files already hold the two characters of "\e".
    EXPECT_EQ(visible_escapes(chart), chart_file(c.file));
  }
}

// Every line is as wide as the terminal at most, the axis line exactly; ASCII is plain ASCII.
TEST(TrendChart, FitsTheWidthItIsGiven) {
  const std::vector<ChartPoint> points = fortnight();
  for (const int columns : {40, 80, 132, 200}) {
    for (const bool utf8 : {true, false}) {
      SCOPED_TRACE(std::to_string(columns) + (utf8 ? " UTF-8" : " ASCII"));
      const std::string chart =
          trend_chart(points, {183, "183"}, date_label, {columns, utf8, false});
      std::size_t start = 0;
      bool axis_found = false;
      while (start < chart.size()) {
        const std::size_t end = chart.find('\n', start);
        const std::string line = chart.substr(start, end - start);
        std::size_t width = 0;
        // Counts the bytes that do not continue a UTF-8 character, so a box corner of three bytes
        // is one column. Colour is off here, as escape sequences would be counted too.
        for (const char c : line) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
        if (line.find(utf8 ? "\u2514" : "++") != std::string::npos) {
          EXPECT_EQ(width, static_cast<std::size_t>(columns)) << line;
          axis_found = true;
        }
        if (line.find("weight") == std::string::npos) {
          EXPECT_LE(width, static_cast<std::size_t>(columns)) << line;
        }
        if (!utf8) {
          for (const char c : line) EXPECT_LT(static_cast<unsigned char>(c), 0x80) << line;
        }
        start = end + 1;
      }
      // Without this, a chart that lost its axis line would pass the exact width check unnoticed.
      EXPECT_TRUE(axis_found);
    }
  }
}

// A single weigh-in stands in the middle of the plot (53 columns at a width of 60), its date
// under it.
TEST(TrendChart, OneWeighIn) {
  const ChartPoint one[] = {{20000, 180, 180}};
  const std::string chart = trend_chart(
      one, {150, "150"}, [](long long) { return std::string("2024-10-04"); }, {60, false, false});
  // Six spaces and the bar take 7 of the 60 columns and leave 53, whose middle has 26 on either
  // side.
  EXPECT_NE(chart.find("\n      |" + std::string(26, ' ') + "o\n"), std::string::npos) << chart;
  // The label has ten characters and starts five to the left of the point, at column 28, counted
  // from 0.
  EXPECT_NE(chart.find("\n" + std::string(7 + 26 - 5, ' ') + "2024-10-04\n"), std::string::npos)
      << chart;
  EXPECT_NE(chart.find("goal 150, below the chart"), std::string::npos);
  EXPECT_EQ(chart.find('^'), std::string::npos);
}

}  // namespace
}  // namespace korvalto::long_view
