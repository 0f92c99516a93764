#include "platform/terminal/screen_renderer.h"

#include <algorithm>

#include "platform/code_page_437.h"
#include "platform/terminal/sgr_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace korvalto::platform::terminal {

ScreenRenderer::ScreenRenderer(int width, int height, bool utf8, int start_row)
    : width_(width),
      height_(height),
      utf8_(utf8),
      window_rows_(height),
      window_columns_(width),
      sent_(static_cast<std::size_t>(width * height)),
      lowest_used_row_(start_row) {}

Cell& ScreenRenderer::sent(int row, int column) {
  return sent_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
}

std::string ScreenRenderer::render(const ScreenImage& image) {
  model_row_ = image.cursor_row;
  model_column_ = image.cursor_column;
  rendered_ = true;
  const bool first_clear = image.cleared && !model_cleared_;
  model_cleared_ = model_cleared_ || image.cleared;
  if (window_too_small()) {
    if (notice_shown_) return {};
    std::string out;
    if (!scrollback_pushed_) push_into_scrollback(out);
    out += notice();
    return out;
  }

  std::string changes;
  if (first_clear && !scrollback_pushed_) push_into_scrollback(changes);
  if (repaint_pending_) {
    repaint(changes);
  } else if (image.scrolled_lines > 0 && !image.cleared) {
    scroll_window(image.scrolled_lines, changes);
  }
  for (int row = 1; row <= height_; ++row) {
    for (int column = 1; column <= width_; ++column) {
      const Cell& wanted = image.at(row, column);
      if (wanted.known && wanted != sent(row, column)) write_cell(row, column, wanted, changes);
    }
  }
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

void ScreenRenderer::window_changed(int rows, int columns) {
  window_rows_ = rows;
  window_columns_ = columns;
  repaint_pending_ = true;
  notice_shown_ = false;
  forget_device();
}

// One line at the top of a window too small for the model, in the terminal's own colours,
// cut to the window's width; the window is blank around it.
std::string ScreenRenderer::notice() {
  std::string text = "KORVALTO: this window is " + std::to_string(window_columns_) + "x" +
                     std::to_string(window_rows_) + "; make it at least " + std::to_string(width_) +
                     "x" + std::to_string(height_) + ".";
  text.resize(std::min(text.size(), static_cast<std::size_t>(std::max(window_columns_, 0))));
  std::string out;
  out += sequences::hide_cursor;
  out += sequences::reset_scroll_region;
  out += sequences::rendition("0");
  out += sequences::erase_display;
  out += sequences::cursor_to(1, 1);
  out += text;
  forget_device();
  sent_cursor_ = CursorShape::hidden;
  notice_shown_ = true;
  repaint_pending_ = true;
  return out;
}

// Line feeds on the bottom row of the whole window move every row of it up, the top ones into
// the terminal's scrollback where it keeps one; the rows that come in are blank in the
// terminal's own colours.
void ScreenRenderer::push_into_scrollback(std::string& out) {
  const int lines = std::clamp(lowest_used_row_, 0, window_rows_);
  out += sequences::reset_scroll_region;
  out += sequences::rendition("0");
  out += sequences::cursor_to(window_rows_, 1);
  for (int i = 0; i < lines; ++i) out += sequences::line_feed;
  forget_device();
  scrollback_pushed_ = true;
}

// The whole model again, from a blank window once every cell of it is known.
void ScreenRenderer::repaint(std::string& out) {
  out += sequences::reset_scroll_region;
  if (model_cleared_) {
    out += sequences::rendition("0");
    out += sequences::erase_display;
  }
  forget_device();
  repaint_pending_ = false;
}

void ScreenRenderer::forget_device() {
  std::fill(sent_.begin(), sent_.end(), Cell{});
  sent_attribute_.reset();
  sent_cursor_.reset();
  scroll_region_set_ = false;
  cursor_position_known_ = false;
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
      sent(row, column) = row + lines <= window ? sent(row + lines, column) : Cell{};
    }
  }
}

void ScreenRenderer::write_cell(int row, int column, const Cell& cell, std::string& out) {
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
  lowest_used_row_ = std::max(lowest_used_row_, row);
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
  if (rendered_) {
    // No scroll region, so that a line end on the last row scrolls the whole window as any
    // program's last line end would, and the default colours for the row that comes in.
    out += sequences::reset_scroll_region;
    out += sequences::rendition("0");
    if (notice_shown_) {
      out += sequences::cursor_to(2, 1);  // below the notice
    } else {
      out += sequences::cursor_to(model_row_, std::min(model_column_, width_));
      if (model_column_ > 1) out += sequences::next_line;
    }
  }
  out += sequences::restore_terminal;
  return out;
}

}  // namespace korvalto::platform::terminal
