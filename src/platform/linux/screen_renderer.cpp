/*
 * Keeps a copy of the cells, attribute and cursor last sent, and builds bytes only for what
 * differs in the next image. render() first replays a scroll on that copy, then compares the
 * image's known cells with it, and keeps the cursor hidden until the changes are out. The copy is
 * updated while the bytes are built, not when they are written, so each result must reach the
 * terminal whole and in call order.
 */
#include "platform/linux/screen_renderer.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/linux/sgr_colours.h"
#include "platform/linux/terminal_sequences.h"

namespace korvalto::platform::linux_host {

ScreenRenderer::ScreenRenderer(int width, int height, bool utf8)
    : width_(width),
      height_(height),
      utf8_(utf8),
      sent_(static_cast<std::size_t>(width * height)) {}

Cell& ScreenRenderer::sent(int row, int column) {
  // Rows and columns count from 1: at width 80, row 2, column 3 is index 82.
  return sent_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
}

std::string ScreenRenderer::render(const ScreenImage& image) {
  std::string changes;
  // Must come before the comparison: it shifts sent_ too, so rows that merely moved up compare
  // equal and are not sent again.
  if (image.scrolled_lines > 0) scroll_window(image.scrolled_lines, changes);
  for (int row = 1; row <= height_; ++row) {
    for (int column = 1; column <= width_; ++column) {
      const Cell& wanted = image.at(row, column);
      if (wanted.known && wanted != sent(row, column)) write_cell(row, column, wanted, changes);
    }
  }
  // Kept for finish(), even when this call returns no bytes.
  model_row_ = image.cursor_row;
  model_column_ = image.cursor_column;
  rendered_ = true;
  // On the first render sent_cursor_ is still empty, so this cannot return early and the cursor's
  // state is sent even if no cell is.
  if (changes.empty() && sent_cursor_ == image.cursor && cursor_stands_at(image)) return {};

  std::string out;
  if (sent_cursor_ != CursorShape::hidden) {
    out += sequences::hide_cursor;
    sent_cursor_ = CursorShape::hidden;
  }
  out += changes;
  place_cursor(image, out);
  return out;
}

bool ScreenRenderer::cursor_stands_at(const ScreenImage& image) const {
  if (image.cursor == CursorShape::hidden) return true;
  return cursor_position_known_ && terminal_row_ == image.cursor_row &&
         terminal_column_ == std::min(image.cursor_column, width_);
}

// The device scrolls rows 1 to height - 1 the way the model did; the rows that come in are
// unknown here and so get repainted from the model's blanks.
void ScreenRenderer::scroll_window(int lines, std::string& out) {
  const int window = height_ - 1;
  lines = std::min(lines, window);
  if (!scroll_region_set_) {
    out += sequences::scroll_region(1, window);
    scroll_region_set_ = true;
  }
  out += sequences::cursor_to(window, 1);
  for (int i = 0; i < lines; ++i) out += sequences::line_feed;
  cursor_position_known_ = true;
  terminal_row_ = window;
  terminal_column_ = 1;
  for (int row = 1; row <= window; ++row) {
    for (int column = 1; column <= width_; ++column) {
      // Rows are copied upwards in ascending order, so each is read before it is overwritten. At
      // height 25 with 3 lines, row 1 takes row 4, and rows 22 to 24 become unknown.
      sent(row, column) = row + lines <= window ? sent(row + lines, column) : Cell{};
    }
  }
}

void ScreenRenderer::write_cell(int row, int column, const Cell& cell, std::string& out) {
  // Neighbouring changes in a row need one move only: writing column 5 leaves the tracked column
  // at 6, where the next cell goes.
  if (!cursor_position_known_ || terminal_row_ != row || terminal_column_ != column) {
    out += sequences::cursor_to(row, column);
  }
  if (sent_attribute_ != cell.attribute) {
    out += sequences::rendition(sgr_parameters(cell.attribute));
    sent_attribute_ = cell.attribute;
  }
  if (utf8_) {
    out += glyph_utf8(cell.code);
  } else {
    out += ascii_stand_in(cell.code);
  }
  sent(row, column) = cell;
  // After the last column terminals differ in where the cursor stands (the deferred wrap).
  cursor_position_known_ = column < width_;
  terminal_row_ = row;
  terminal_column_ = column + 1;
}

void ScreenRenderer::place_cursor(const ScreenImage& image, std::string& out) {
  if (image.cursor == CursorShape::hidden) return;
  const int column = std::min(image.cursor_column, width_);
  out += sequences::cursor_to(image.cursor_row, column);
  cursor_position_known_ = true;
  terminal_row_ = image.cursor_row;
  terminal_column_ = column;
  out += image.cursor == CursorShape::thin ? sequences::cursor_blinking_bar
                                           : sequences::cursor_blinking_block;
  out += sequences::show_cursor;
  sent_cursor_ = image.cursor;
}

std::string ScreenRenderer::finish() const {
  std::string out;
  if (rendered_) out += sequences::cursor_to(model_row_, std::min(model_column_, width_));
  out += sequences::restore_terminal;
  return out;
}

}  // namespace korvalto::platform::linux_host
