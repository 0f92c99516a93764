/*
 * Draws a box of double lines on the text screen as a run of small named steps. A call to draw
 * stores the coordinates in the shared drawing state and hands the routine to the engine; the
 * steps then read that state as they run, so one list serves frames of differing size. Loop
 * variables and the edge string live there too, carrying values from step to step.
 */
#include "console/double_line_frame.h"

#include "errors/numeric_rules.h"

namespace korvalto::console {
namespace {

using errors::whole_number;
constexpr errors::Stage frame_stage = errors::stage::write_back;

// The code page 437 double lines.
constexpr std::uint8_t top_left = 201, top_right = 187, bottom_left = 200, bottom_right = 188;
constexpr std::uint8_t side = 186, edge = 205;

// The result is one raw code page 437 byte, not UTF-8; codes above 127 survive the cast as the
// same bit pattern.
std::string glyph(std::uint8_t code) {
  return std::string(1, static_cast<char>(code));
}

}  // namespace

DoubleLineFrame::DoubleLineFrame(TextScreen& screen, errors::StepEngine& engine)
    : screen_(screen),
      engine_(engine),
      routine_(errors::routine::frame, "double-line frame", errors::Routine::PartByPart{},
               {[this] { return frame_steps(); }}) {}

// Jumps find their targets by label, so renaming "sides done?" or "edge string" means changing the
// jump as well. For left 1, right 80, top 1, bottom 25, the sides cover rows 2 to 24 and each edge
// has 78 characters from column 2. With bottom = top + 1 the test passes at once and no side is
// drawn.
std::vector<errors::Step> DoubleLineFrame::frame_steps() {
  const errors::Stage s = frame_stage;
  return {
      {s, "top left", [this] { screen_.place_cursor(at_.top, at_.left); }},
      {s, "top left corner", [this] { screen_.print_text(glyph(top_left), LineEnd::yes); }},
      {s, "top right", [this] { screen_.place_cursor(at_.top, at_.right); }},
      {s, "top right corner", [this] { screen_.print_text(glyph(top_right), LineEnd::yes); }},
      {s, "bottom left", [this] { screen_.place_cursor(at_.bottom, at_.left); }},
      {s, "bottom left corner", [this] { screen_.print_text(glyph(bottom_left), LineEnd::no); }},
      {s, "bottom right", [this] { screen_.place_cursor(at_.bottom, at_.right); }},
      {s, "bottom right corner", [this] { screen_.print_text(glyph(bottom_right), LineEnd::no); }},
      {s, "last side row", [this] { at_.last_side_row = whole_number(at_.bottom - 1); }},
      {s, "first side row", [this] { at_.row = whole_number(at_.top + 1); }},
      errors::test_step(
          s, "sides done?", [this] { return at_.row > at_.last_side_row; }, "edge string"),
      {s, "left side", [this] { screen_.place_cursor(at_.row, at_.left); }},
      {s, "left side bar", [this] { screen_.print_text(glyph(side), LineEnd::no); }},
      {s, "right side", [this] { screen_.place_cursor(at_.row, at_.right); }},
      {s, "right side bar", [this] { screen_.print_text(glyph(side), LineEnd::no); }},
      {s, "next side row", [this] { at_.row = whole_number(at_.row + 1); }},
      errors::go_to_step(s, "more sides", "sides done?"),
      {s, "edge string",
       [this] { at_.edge = repeated_characters(whole_number(at_.right - at_.left - 1), edge); }},
      {s, "top edge", [this] { screen_.place_cursor(at_.top, whole_number(at_.left + 1)); }},
      {s, "top edge line", [this] { screen_.print_text(at_.edge, LineEnd::yes); }},
      {s, "bottom edge", [this] { screen_.place_cursor(at_.bottom, whole_number(at_.left + 1)); }},
      {s, "bottom edge line", [this] { screen_.print_text(at_.edge, LineEnd::no); }},
  };
}

void DoubleLineFrame::draw(std::int16_t left, std::int16_t right, std::int16_t top,
                           std::int16_t bottom) {
  // Values follow the member order of Drawing, left and right before top and bottom.
  at_ = {left, right, top, bottom, 0, 0, {}};
  engine_.run(routine_);
}

}  // namespace korvalto::console
