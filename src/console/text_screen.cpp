#include "console/text_screen.h"

#include <algorithm>

#include "console/tone_player.h"
#include "errors/program_end.h"
#include "errors/raised_error.h"
#include "files/printed_number.h"

namespace korvalto::console {

namespace {

constexpr std::uint8_t space = 32;

std::uint8_t attribute_of(int foreground, int background) {
  const int blink = foreground >= 16 ? 128 : 0;
  return static_cast<std::uint8_t>(blink + 16 * (background % 8) + foreground % 16);
}

}  // namespace

TextScreen::TextScreen(platform::Display& display, ScreenSize smallest)
    : display_(display), smallest_(smallest) {}

TextScreen::TextScreen(platform::Display& display, TonePlayer& tones, ScreenSize smallest)
    : display_(display), smallest_(smallest), tones_(&tones) {}

void TextScreen::open() {
  ensure_open();
}

void TextScreen::ensure_open() {
  if (opened_) return;
  opened_ = true;
  std::optional<std::string> refusal;
  const platform::Display::Start start = [&] {
    try {
      return display_.open();
    } catch (const platform::DisplayRefused& refused) {
      refusal = refused.reason();
      return platform::Display::Start{};  // a size for a screen that is never shown
    }
  }();
  size_found_ = {start.width, start.height};
  // A screen needs at least one row of text window above the bottom line.
  width_ = std::max(start.width, 1);
  height_ = std::max(start.height, 2);
  cells_.assign(static_cast<std::size_t>(width_ * height_), platform::Cell{});
  row_ = std::clamp(start.cursor_row, 1, height_);
  column_ = std::clamp(start.cursor_column, 1, width_);
  if (refusal) {
    undrawable_ = true;
    refusal_ = *refusal;
    errors::end_program(errors::Ending::terminal_refused);
  }
  if (start.width < smallest_.columns || start.height < smallest_.rows) {
    undrawable_ = true;
    errors::end_program(errors::Ending::terminal_too_small);
  }
  // The bottom line does not take part in the text window: a run that starts there goes on
  // from the last row of the window, scrolled once as a line end would.
  if (row_ == height_) {
    row_ = height_ - 1;
    scroll_window();
  }
}

void TextScreen::place_cursor(int row, int column) {
  ensure_open();
  if (row < 1 || row > height_ || column < 1 || column > width_) {
    errors::raise(errors::code::illegal_function_call);
  }
  row_ = row;
  column_ = column;
}

void TextScreen::set_colours(int foreground, std::optional<int> background) {
  ensure_open();
  if (foreground < 0 || foreground > 31) errors::raise(errors::code::illegal_function_call);
  if (background && (*background < 0 || *background > 15)) {
    errors::raise(errors::code::illegal_function_call);
  }
  foreground_ = foreground;
  if (background) background_ = *background;
  attribute_ = attribute_of(foreground_, background_);
}

void TextScreen::clear() {
  ensure_open();
  std::fill(cells_.begin(), cells_.end(), platform::Cell{space, attribute_, true});
  row_ = 1;
  column_ = 1;
  cleared_ = true;
}

void TextScreen::print_text(std::string_view text, LineEnd line_end) {
  ensure_open();
  print_item(text, line_end);
}

void TextScreen::print_number(errors::Single value, LineEnd line_end) {
  ensure_open();
  print_item(files::printed_number(value), line_end);
}

void TextScreen::print_integer(std::int16_t value, LineEnd line_end) {
  ensure_open();
  print_item(files::printed_integer(value), line_end);
}

void TextScreen::print_item(std::string_view item, LineEnd ends_line) {
  // The room check: an item that does not fit between the cursor and the right edge starts on
  // the next row, unless the cursor is already at column 1.
  const auto room = static_cast<std::size_t>(width_ - column_ + 1);
  if (column_ > 1 && item.size() > room) line_end();
  write_text(item);
  if (ends_line == LineEnd::yes) line_end();
}

void TextScreen::write_text(std::string_view text) {
  ensure_open();
  for (char character : text) write_character(static_cast<std::uint8_t>(character));
}

void TextScreen::write_character(std::uint8_t code) {
  ensure_open();
  switch (code) {
    case 7:
      beep();
      return;
    case 9:
      tab();
      return;
    case 10:
    case 13:
      line_end();
      return;
    case 11:
      row_ = 1;
      column_ = 1;
      return;
    case 12:
      clear();
      return;
    case 28:
      cursor_right();
      return;
    case 29:
      cursor_left();
      return;
    case 30:
      if (row_ > 1) --row_;
      return;
    case 31:
      if (row_ < height_ - 1) ++row_;
      return;
    default:
      put(code);
  }
}

void TextScreen::put(std::uint8_t code) {
  if (column_ > width_) next_row();
  at(row_, column_) = platform::Cell{code, attribute_, true};
  ++column_;
  if (echo_) echo_(std::string_view(reinterpret_cast<const char*>(&code), 1));
}

void TextScreen::tab() {
  do {
    put(space);
  } while ((column_ - 1) % 8 != 0);
}

// From the last column to the start of the next row; the last row of the text window, and the
// bottom line below it, have no next row to go to and keep the cursor in the last column. A
// pending wrap counts as the last column.
void TextScreen::cursor_right() {
  if (column_ < width_) {
    ++column_;
  } else if (row_ < height_ - 1) {
    ++row_;
    column_ = 1;
  } else {
    column_ = width_;
  }
}

// From column 1 to the last column of the row above; on row 1 the cursor stays. From a pending
// wrap it steps back onto the last column.
void TextScreen::cursor_left() {
  if (column_ > 1) {
    --column_;
  } else if (row_ > 1) {
    --row_;
    column_ = width_;
  }
}

void TextScreen::line_end() {
  ensure_open();
  next_row();
  if (echo_) echo_("\r\n");
}

void TextScreen::next_row() {
  column_ = 1;
  if (row_ >= height_ - 1) {
    scroll_window();
    row_ = height_ - 1;
  } else {
    ++row_;
  }
}

void TextScreen::scroll_window() {
  const auto row_length = static_cast<std::ptrdiff_t>(width_);
  const auto window_end = cells_.begin() + row_length * (height_ - 1);
  std::move(cells_.begin() + row_length, window_end, cells_.begin());
  std::fill(window_end - row_length, window_end, platform::Cell{space, attribute_, true});
  ++scrolled_lines_;
  ++scroll_count_;
}

void TextScreen::beep() {
  ensure_open();
  if (undrawable_) return;
  // What was printed before the bell is shown before it sounds; while a tone plays, the beep
  // waits for it to end.
  present();
  if (tones_) tones_->wait_until_idle();
  display_.bell();
}

void TextScreen::show_cursor(platform::CursorShape shape) {
  ensure_open();
  cursor_shape_ = shape;
}

void TextScreen::present() {
  if (!opened_ || undrawable_) return;
  platform::ScreenImage image;
  image.width = width_;
  image.height = height_;
  image.cells = &cells_;
  image.cursor_row = row_;
  image.cursor_column = column_;
  image.cursor = cursor_shape_;
  image.scrolled_lines = scrolled_lines_;
  image.cleared = cleared_;
  display_.present(image);
  scrolled_lines_ = 0;
  cleared_ = false;
}

int TextScreen::width() {
  ensure_open();
  return width_;
}

int TextScreen::height() {
  ensure_open();
  return height_;
}

int TextScreen::cursor_row() {
  ensure_open();
  return row_;
}

int TextScreen::cursor_column() {
  ensure_open();
  return column_;
}

platform::Cell TextScreen::cell(int row, int column) {
  ensure_open();
  return at(row, column);
}

std::string TextScreen::row_text(int row) {
  ensure_open();
  std::string text;
  for (int column = 1; column <= width_; ++column) {
    const platform::Cell& c = at(row, column);
    text += static_cast<char>(c.known ? c.code : space);
  }
  return text;
}

platform::Cell& TextScreen::at(int row, int column) {
  if (row < 1 || row > height_ || column < 1 || column > width_) {
    errors::raise(errors::code::illegal_function_call);
  }
  return cells_[static_cast<std::size_t>((row - 1) * width_ + (column - 1))];
}

std::string repeated_characters(int count, int code) {
  if (count < 0 || code < 0 || code > 255) errors::raise(errors::code::illegal_function_call);
  return std::string(static_cast<std::size_t>(count), static_cast<char>(code));
}

}  // namespace korvalto::console
