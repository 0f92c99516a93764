#include "long_view/trend_chart.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "long_view/chart_glyphs.h"
#include "long_view/chart_scale.h"

namespace korvalto::long_view {
namespace {

// The weight labels stand on every 5th row from the bottom.
constexpr int label_every = 5;
// The level of the weights at a weigh-in is taken from it and this many on either side.
constexpr std::size_t level_neighbours = 3;
// About one label along the bottom for each this many columns, 2 to 6 of them.
constexpr int columns_per_place_label = 14;
constexpr int fewest_place_labels = 2;
constexpr int most_place_labels = 6;
// Braille dots: two columns of four, the bit of each from the top down.
constexpr std::uint8_t braille_bits[2][ChartScale::dots_per_row] = {{0x01, 0x02, 0x04, 0x40},
                                                                    {0x08, 0x10, 0x20, 0x80}};

struct Cell {
  ChartMark mark = ChartMark::blank;
  std::string_view glyph;  // for every mark but a Braille trend
  std::uint8_t dots = 0;   // a Braille trend's dots
};

// The Braille character of `dots` (U+2800 and up), in UTF-8.
std::string braille(std::uint8_t dots) {
  return {'\xE2', static_cast<char>(0xA0 + (dots >> 6)), static_cast<char>(0x80 + (dots & 0x3F))};
}

// The plot: `columns` x `rows` cells, row 0 at the bottom.
class Plot {
 public:
  Plot(int columns, int rows)
      : columns_(columns), rows_(rows), cells_(static_cast<std::size_t>(columns * rows)) {}

  int columns() const { return columns_; }
  int rows() const { return rows_; }
  Cell& at(int column, int row) {
    return cells_[static_cast<std::size_t>(row * columns_ + column)];
  }
  bool inside(int column, int row) const {
    return column >= 0 && column < columns_ && row >= 0 && row < rows_;
  }
  void set(int column, int row, ChartMark mark, std::string_view glyph) {
    if (inside(column, row)) at(column, row) = {mark, glyph, 0};
  }
  // One Braille dot of the trend: dot column `x` (two to a cell), dot row `y` (four to a cell).
  void dot(int x, int y) {
    const int column = x / 2;
    const int row = y / ChartScale::dots_per_row;
    if (y < 0 || !inside(column, row)) return;
    Cell& cell = at(column, row);
    cell.mark = ChartMark::trend;
    cell.dots |= braille_bits[x % 2][ChartScale::dots_per_row - 1 - y % ChartScale::dots_per_row];
  }

 private:
  int columns_;
  int rows_;
  std::vector<Cell> cells_;
};

// Where a place along the bottom falls: dot columns 0 to 2 x columns - 1 from the first place
// to the last; a single place stands in the middle.
class Across {
 public:
  Across(long long first, long long last, int columns)
      : first_(first), last_(last), dot_columns_(2 * columns) {}

  int dot_column(long long x) const {
    if (first_ == last_) return dot_columns_ / 2;
    return static_cast<int>(std::lround(static_cast<double>(x - first_) /
                                        static_cast<double>(last_ - first_) * (dot_columns_ - 1)));
  }
  double place_of(int dot_column) const {
    if (first_ == last_) return static_cast<double>(first_);
    return static_cast<double>(first_) +
           static_cast<double>(last_ - first_) * dot_column / (dot_columns_ - 1);
  }

 private:
  long long first_;
  long long last_;
  int dot_columns_;
};

// The trend at a place along the bottom: that of the latest weigh-in there or before it, since
// the days without a weigh-in change nothing.
double trend_at(std::span<const ChartPoint> points, double x) {
  const auto after = std::find_if(points.begin(), points.end(), [x](const ChartPoint& p) {
    return static_cast<double>(p.x) > x;
  });
  return after == points.begin() ? points.front().trend : (after - 1)->trend;
}

// The weights' own level at each weigh-in: the median (the lower of two middle ones) of the
// weights of the weigh-ins around it, which one typing error cannot move.
std::vector<double> level_of_weights(std::span<const ChartPoint> points) {
  std::vector<double> level;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const std::size_t first = i > level_neighbours ? i - level_neighbours : 0;
    const std::size_t last = std::min(points.size() - 1, i + level_neighbours);
    std::vector<double> around;
    for (std::size_t j = first; j <= last; ++j) around.push_back(points[j].weight);
    const auto middle = around.begin() + static_cast<std::ptrdiff_t>((around.size() - 1) / 2);
    std::nth_element(around.begin(), middle, around.end());
    level.push_back(*middle);
  }
  return level;
}

// The range the chart shows: the trend and the weights, where they are near the level of the
// weights around them. A typing error such as 1850 for 185 falls outside, and so does the
// stretch of the trend that it pulls away; the rest keeps the chart's height.
std::pair<double, double> fitted_range(std::span<const ChartPoint> points) {
  const std::vector<double> level = level_of_weights(points);
  std::optional<std::pair<double, double>> range;
  const auto take = [&range](double value) {
    if (!range) range.emplace(value, value);
    range->first = std::min(range->first, value);
    range->second = std::max(range->second, value);
  };
  for (std::size_t i = 0; i < points.size(); ++i) {
    const double near = near_level_share * std::abs(level[i]);
    if (std::abs(points[i].trend - level[i]) <= near) take(points[i].trend);
    if (std::abs(points[i].weight - level[i]) <= near) take(points[i].weight);
  }
  if (!range) {
    for (const ChartPoint& p : points) take(p.trend);
  }
  return *range;
}

// The trend's dot row at each dot column from `first` to `last`.
std::vector<int> trend_dots(std::span<const ChartPoint> points, const Across& across,
                            const ChartScale& scale, int first, int last) {
  std::vector<int> dots;
  for (int x = first; x <= last; ++x)
    dots.push_back(scale.dot_row(trend_at(points, across.place_of(x))));
  return dots;
}

int row_of_dot(int dot_row) {
  return dot_row < 0 ? -1 : dot_row / ChartScale::dots_per_row;
}

void draw_braille_trend(Plot& plot, const std::vector<int>& dots, int first) {
  for (std::size_t i = 0; i < dots.size(); ++i) {
    const int x = first + static_cast<int>(i);
    // A steep stretch is joined up in the column it reaches.
    const int from = i == 0 ? dots[i] : dots[i - 1];
    const int step = dots[i] > from ? 1 : -1;
    for (int y = from == dots[i] ? dots[i] : from + step; y != dots[i] + step; y += step) {
      plot.dot(x, y);
    }
  }
}

void draw_line_trend(Plot& plot, const std::vector<int>& dots, int first,
                     const ChartGlyphs& glyphs) {
  for (int column = first / 2; column <= (first + static_cast<int>(dots.size()) - 1) / 2;
       ++column) {
    // The dot columns of this cell, and the last one before it.
    const int start = std::max(first, 2 * column - 1);
    const int end = std::min(first + static_cast<int>(dots.size()) - 1, 2 * column + 1);
    int low = row_of_dot(dots[static_cast<std::size_t>(start - first)]);
    int high = low;
    for (int x = start; x <= end; ++x) {
      low = std::min(low, row_of_dot(dots[static_cast<std::size_t>(x - first)]));
      high = std::max(high, row_of_dot(dots[static_cast<std::size_t>(x - first)]));
    }
    const bool rising =
        dots[static_cast<std::size_t>(end - first)] > dots[static_cast<std::size_t>(start - first)];
    const std::string_view glyph = low == high ? glyphs.trend_flat
                                   : rising    ? glyphs.trend_rising
                                               : glyphs.trend_falling;
    for (int row = low; row <= high; ++row) plot.set(column, row, ChartMark::trend, glyph);
  }
}

// Adds `text` to `line`, coloured as `mark` when colour is on.
void put(std::string& line, std::string_view text, ChartMark mark, bool colour) {
  const std::string_view sgr = colour ? colour_of(mark) : std::string_view();
  if (sgr.empty()) {
    line += text;
    return;
  }
  line += sgr;
  line += text;
  line += colour_end;
}

std::string trimmed_line(std::string line) {
  line.erase(line.find_last_not_of(' ') + 1);
  return line + "\n";
}

std::string plot_line(Plot& plot, int row, const ChartGlyphs& glyphs, bool colour) {
  std::string line;
  ChartMark run_mark = ChartMark::blank;
  std::string run;
  const auto flush = [&] {
    put(line, run, run_mark, colour);
    run.clear();
  };
  for (int column = 0; column < plot.columns(); ++column) {
    const Cell& cell = plot.at(column, row);
    if (cell.mark != run_mark) {
      flush();
      run_mark = cell.mark;
    }
    if (cell.mark == ChartMark::blank) {
      run += ' ';
    } else if (cell.mark == ChartMark::trend && glyphs.braille) {
      run += braille(cell.dots);
    } else {
      run += cell.glyph;
    }
  }
  flush();
  return line;
}

// The labels along the bottom: the first and the last place, and between them evenly spread
// whole places, each centred on its column where it fits beside its neighbours.
std::pair<std::string, std::string> bottom_lines(long long first, long long last,
                                                 const Across& across, int columns,
                                                 const ChartLabel& label,
                                                 const ChartGlyphs& glyphs) {
  std::vector<std::string> baseline(static_cast<std::size_t>(columns),
                                    std::string(glyphs.baseline));
  std::string labels(static_cast<std::size_t>(columns), ' ');
  const auto place = [&](long long x, int free_from, int free_to) {
    const int column = across.dot_column(x) / 2;
    const std::string text = label(x);
    const int width = static_cast<int>(text.size());
    const int start = std::clamp(column - width / 2, 0, std::max(0, columns - width));
    if (start < free_from || start + width > free_to) return free_from;
    baseline[static_cast<std::size_t>(column)] = glyphs.baseline_tick;
    labels.replace(static_cast<std::size_t>(start), text.size(), text);
    return start + width + 2;
  };
  const long long span = last - first;
  if (span == 0) {
    place(first, 0, columns);
  } else {
    const int count = static_cast<int>(std::min<long long>(
        span + 1,
        std::clamp(columns / columns_per_place_label, fewest_place_labels, most_place_labels)));
    const std::string last_text = label(last);
    const int last_start =
        std::max(0, columns - static_cast<int>(last_text.size()));  // the last column's label
    int free_from = place(first, 0, columns);
    for (int i = 1; i + 1 < count; ++i) {
      const long long x = first + std::llround(static_cast<double>(span) * i / (count - 1));
      free_from = place(x, free_from, last_start - 2);
    }
    place(last, free_from, columns);
  }
  std::string line;
  for (const std::string& piece : baseline) line += piece;
  return {line, labels};
}

}  // namespace

std::string trend_chart(std::span<const ChartPoint> points, const ChartGoal& goal,
                        const ChartLabel& label, const ChartStyle& style) {
  const ChartGlyphs& glyphs = chart_glyphs(style.utf8);
  const auto [lowest, highest] = fitted_range(points);
  const ChartScale scale = fit_scale(lowest, highest, chart_rows);

  const std::vector<std::string> labels = row_labels(scale, label_every);
  std::size_t label_width = 0;
  for (const std::string& text : labels) label_width = std::max(label_width, text.size());
  const int columns = std::max(style.columns, narrowest_chart) - static_cast<int>(label_width) - 2;

  Plot plot(columns, chart_rows);
  const Across across(points.front().x, points.back().x, columns);
  const int first_dot = across.dot_column(points.front().x);
  const int last_dot = across.dot_column(points.back().x);
  const std::vector<int> dots = trend_dots(points, across, scale, first_dot, last_dot);
  if (glyphs.braille) {
    draw_braille_trend(plot, dots, first_dot);
  } else {
    draw_line_trend(plot, dots, first_dot, glyphs);
  }

  bool any_beyond = false;
  for (const ChartPoint& p : points) {
    const int column = across.dot_column(p.x) / 2;
    const int dot_row = scale.dot_row(p.weight);
    if (dot_row < 0) {
      plot.set(column, 0, ChartMark::beyond, glyphs.below);
    } else if (dot_row >= scale.dot_rows()) {
      plot.set(column, chart_rows - 1, ChartMark::beyond, glyphs.above);
    } else {
      plot.set(column, dot_row / ChartScale::dots_per_row, ChartMark::weight, glyphs.weight);
      continue;
    }
    any_beyond = true;
  }

  const int goal_dot_row = scale.dot_row(goal.weight);
  if (goal_dot_row >= 0 && goal_dot_row < scale.dot_rows()) {
    const int row = goal_dot_row / ChartScale::dots_per_row;
    for (int column = 0; column < columns; ++column) {
      if (plot.at(column, row).mark == ChartMark::blank) {
        plot.set(column, row, ChartMark::goal, glyphs.goal);
      }
    }
  }

  std::string chart;
  const std::string margin(label_width + 1, ' ');
  for (int row = chart_rows - 1; row >= 0; --row) {
    const std::string& row_label = labels[static_cast<std::size_t>(row)];
    std::string line = std::string(label_width - row_label.size(), ' ') + row_label + " ";
    line += row_label.empty() ? glyphs.axis : glyphs.axis_tick;
    line += plot_line(plot, row, glyphs, style.colour);
    chart += trimmed_line(line);
  }
  const auto [baseline, place_labels] =
      bottom_lines(points.front().x, points.back().x, across, columns, label, glyphs);
  chart += margin + std::string(glyphs.corner) + baseline + "\n";
  chart += trimmed_line(margin + " " + place_labels);

  std::string legend = margin + " ";
  put(legend, glyphs.weight, ChartMark::weight, style.colour);
  legend += " weight   ";
  put(legend, glyphs.trend_sample, ChartMark::trend, style.colour);
  legend += " trend   ";
  put(legend, std::string(glyphs.goal) + std::string(glyphs.goal), ChartMark::goal, style.colour);
  legend += " goal " + goal.text;
  if (goal_dot_row < 0) legend += ", below the chart";
  if (goal_dot_row >= scale.dot_rows()) legend += ", above the chart";
  if (any_beyond) {
    legend += "   ";
    put(legend, std::string(glyphs.above) + std::string(glyphs.below), ChartMark::beyond,
        style.colour);
    legend += " beyond the chart";
  }
  chart += legend + "\n";
  return chart;
}

}  // namespace korvalto::long_view
