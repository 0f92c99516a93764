/*
 * Holds two fixed sets of glyphs, picks one by the encoding, and gives each mark the escape
 * sequence that starts its colour. The sets and their texts are constants that last as long as the
 * program, so a caller may keep the reference and the views.
 */
#include "long_view/chart_glyphs.h"

namespace korvalto::long_view {
namespace {

// clang-format off
constexpr ChartGlyphs unicode_glyphs{
    .braille = true,
    .trend_flat = "", .trend_rising = "", .trend_falling = "",
    .trend_sample = "\u2812\u2812",                    // ⠒⠒
    .weight = "\u2022",                                // •
    .above = "\u25B2", .below = "\u25BC",              // ▲ ▼
    .goal = "\u2504",                                  // ┄
    .axis = "\u2502", .axis_tick = "\u2524",           // │ ┤
    .corner = "\u2514",                                // └
    .baseline = "\u2500", .baseline_tick = "\u252C",   // ─ ┬
};
// The three trend line characters are filled in this set only, as it has no Braille dots to draw
// the trend with.
constexpr ChartGlyphs ascii_glyphs{
    .braille = false,
    .trend_flat = "-", .trend_rising = "/", .trend_falling = "\\",
    .trend_sample = "--",
    .weight = "o",
    .above = "^", .below = "v",
    .goal = ".",
    .axis = "|", .axis_tick = "+",
    .corner = "+",
    .baseline = "-", .baseline_tick = "+",
};
// clang-format on

}  // namespace

const ChartGlyphs& chart_glyphs(bool utf8) {
  return utf8 ? unicode_glyphs : ascii_glyphs;
}

std::string_view colour_of(ChartMark mark) {
  switch (mark) {
    case ChartMark::trend:
      return "\x1b[33m";  // yellow
    case ChartMark::weight:
      return "\x1b[36m";  // cyan
    case ChartMark::beyond:
      return "\x1b[31m";  // red
    case ChartMark::goal:
      return "\x1b[32m";  // green
    case ChartMark::blank:
      break;
  }
  // Blank ends up here. The switch has no default, so a compiler can warn when a new mark is left
  // out.
  return "";
}

}  // namespace korvalto::long_view
