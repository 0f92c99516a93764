#include "console/double_line_frame.h"

#include "errors/raised_error.h"

namespace korvalto::console {
namespace {

constexpr errors::Stage frame_stage = 500;

constexpr std::uint8_t top_left = 201, top_right = 187, bottom_left = 200, bottom_right = 188;
constexpr std::uint8_t side = 186, edge = 205;

// 16-bit whole-number arithmetic: a result outside -32768 to 32767 raises 6.
std::int16_t whole(int value) {
  if (value < -32768 || value > 32767) errors::raise(errors::code::overflow);
  return static_cast<std::int16_t>(value);
}

std::string glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

}  // namespace

DoubleLineFrame::DoubleLineFrame(TextScreen& screen, errors::StepEngine& engine)
    : screen_(screen), engine_(engine) {
  auto place = [this](auto row, auto column) {
    return [this, row, column] { screen_.place_cursor(row(), column()); };
  };
  auto print = [this](auto text, bool line_end) {
    return [this, text, line_end] { screen_.print_text(text(), line_end); };
  };
  auto top = [this] { return at_.top; };
  auto bottom = [this] { return at_.bottom; };
  auto left = [this] { return at_.left; };
  auto right = [this] { return at_.right; };
  auto row = [this] { return at_.row; };
  auto after_left = [this] { return whole(at_.left + 1); };
  auto corner = [](std::uint8_t code) { return [code] { return glyph(code); }; };
  auto edge_text = [this] { return at_.edge; };

  routine_ = {
      2,
      "double-line frame",
      {
          {frame_stage, "top left", place(top, left)},
          {frame_stage, "top left corner", print(corner(top_left), true)},
          {frame_stage, "top right", place(top, right)},
          {frame_stage, "top right corner", print(corner(top_right), true)},
          {frame_stage, "bottom left", place(bottom, left)},
          {frame_stage, "bottom left corner", print(corner(bottom_left), false)},
          {frame_stage, "bottom right", place(bottom, right)},
          {frame_stage, "bottom right corner", print(corner(bottom_right), false)},
          {frame_stage, "sides",
           [this] {
             at_.last_side_row = whole(at_.bottom - 1);
             at_.row = whole(at_.top + 1);
           }},
          {frame_stage, "side test",
           [this] {
             if (at_.row > at_.last_side_row) engine_.jump("edge string");
           }},
          {frame_stage, "left side", place(row, left)},
          {frame_stage, "left side bar", print(corner(side), false)},
          {frame_stage, "right side", place(row, right)},
          {frame_stage, "right side bar", print(corner(side), false)},
          {frame_stage, "next side row",
           [this] {
             at_.row = whole(at_.row + 1);
             engine_.jump("side test");
           }},
          {frame_stage, "edge string",
           [this] { at_.edge = repeated_characters(whole(at_.right - at_.left - 1), edge); }},
          {frame_stage, "top edge", place(top, after_left)},
          {frame_stage, "top edge line", print(edge_text, true)},
          {frame_stage, "bottom edge", place(bottom, after_left)},
          {frame_stage, "bottom edge line", print(edge_text, false)},
      }};
}

void DoubleLineFrame::draw(std::int16_t left, std::int16_t right, std::int16_t top,
                           std::int16_t bottom) {
  at_ = {left, right, top, bottom, 0, 0, {}};
  engine_.run(routine_);
}

}  // namespace korvalto::console
