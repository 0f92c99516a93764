#include "console/line_editor.h"

#include <algorithm>

namespace korvalto::console {

using platform::CursorShape;
using platform::terminal::Key;
using Kind = platform::terminal::Key::Kind;

namespace {

// Ctrl-Left and Ctrl-Right move between words: runs of ASCII letters and digits.
bool is_word_character(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
}

// The moving and erasing keys leave overwrite mode behind them; typing, deleting, Tab, Ins
// and the keys that do nothing or beep keep the mode as it is.
bool ends_insert_mode(Kind kind) {
  switch (kind) {
    case Kind::enter:
    case Kind::left:
    case Kind::right:
    case Kind::home:
    case Kind::end:
    case Kind::ctrl_left:
    case Kind::ctrl_right:
    case Kind::ctrl_end:
    case Kind::escape:
    case Kind::line_feed:
      return true;
    default:
      return false;
  }
}

// Hides the visible cursor however the input ends: Enter, the break, or an error raised
// while the control keys are serviced during the wait.
class CursorShownWhileReading {
 public:
  explicit CursorShownWhileReading(TextScreen& screen) : screen_(screen) {}
  ~CursorShownWhileReading() { screen_.show_cursor(CursorShape::hidden); }
  CursorShownWhileReading(const CursorShownWhileReading&) = delete;
  CursorShownWhileReading& operator=(const CursorShownWhileReading&) = delete;

 private:
  TextScreen& screen_;
};

}  // namespace

LineEditor::LineEditor(TextScreen& screen, errors::KeyboardWatch& keyboard)
    : screen_(screen), keyboard_(keyboard) {}

std::string LineEditor::read_line() {
  screen_.open();
  if (screen_.cursor_column() > screen_.width()) screen_.line_end();
  line_.clear();
  position_ = 0;
  insert_ = false;
  first_column_ = screen_.cursor_column();
  rows_ = {screen_.cursor_row()};
  scrolls_seen_ = screen_.scroll_count();
  CursorShownWhileReading shown(screen_);
  for (;;) {
    screen_.show_cursor(insert_ ? CursorShape::block : CursorShape::thin);
    screen_.present();
    Key key = keyboard_.next_key();
    if (key.kind == Kind::enter) return line_;
    act(key);
  }
}

void LineEditor::act(Key key) {
  if (ends_insert_mode(key.kind)) insert_ = false;
  std::size_t old_length = line_.size();
  switch (key.kind) {
    case Kind::character:
      put(key.code);
      break;
    case Kind::tab:
      for (std::size_t spaces = 8 - position_ % 8; spaces > 0; --spaces) put(' ');
      break;
    case Kind::backspace:
      if (position_ > 0) {
        erase(--position_);
        show(position_, old_length);
      } else if (!line_.empty()) {
        erase(0);
        show(0, old_length);
      }
      break;
    case Kind::del:
      if (position_ < line_.size()) {
        erase(position_);
        show(position_, old_length);
      }
      break;
    case Kind::insert:
      insert_ = !insert_;
      break;
    case Kind::left:
      if (position_ > 0) --position_;
      place_cursor();
      break;
    case Kind::right:
      if (position_ < line_.size()) {
        ++position_;
        place_cursor();
      } else {
        put(' ');
      }
      break;
    case Kind::home:
      position_ = 0;
      place_cursor();
      break;
    case Kind::end:
      position_ = line_.size();
      place_cursor();
      break;
    case Kind::ctrl_left:
      position_ = previous_word_start();
      place_cursor();
      break;
    case Kind::ctrl_right:
      position_ = next_word_start();
      place_cursor();
      break;
    case Kind::ctrl_end:
      line_.resize(position_);
      show(position_, old_length);
      break;
    case Kind::escape:
      line_.clear();
      position_ = 0;
      show(0, old_length);
      break;
    case Kind::enter:      // ends the input before it gets here
    case Kind::line_feed:  // Ctrl-J: nothing but the end of insert mode
    case Kind::function:
      break;
    case Kind::up:
    case Kind::down:
    case Kind::page_up:
    case Kind::page_down:
    case Kind::ctrl_home:
    case Kind::shift_tab:
    case Kind::alt:
    case Kind::refused:
    // The keyboard watch takes these; they never come here.
    case Kind::break_key:
    case Kind::pause:
    case Kind::printer_echo:
      screen_.beep();
      break;
  }
}

void LineEditor::put(std::uint8_t code) {
  bool grows = insert_ || position_ == line_.size();
  if (grows && line_.size() >= longest_line) {
    screen_.beep();
    return;
  }
  std::size_t old_length = line_.size();
  char character = static_cast<char>(code);
  if (grows) {
    line_.insert(line_.begin() + static_cast<std::ptrdiff_t>(position_), character);
  } else {
    line_[position_] = character;
  }
  ++position_;
  show(position_ - 1, old_length);
}

void LineEditor::erase(std::size_t index) {
  line_.erase(line_.begin() + static_cast<std::ptrdiff_t>(index));
}

void LineEditor::show(std::size_t from, std::size_t old_length) {
  std::size_t end = std::max(line_.size(), old_length);
  if (from < end) {
    go_to(from);
    const auto width = static_cast<std::size_t>(screen_.width());
    for (std::size_t index = from; index < end; ++index) {
      // Onto a row the line already has, the cursor is placed there: only a new row comes by
      // the writer's wrap, which may scroll.
      const std::size_t cell = static_cast<std::size_t>(first_column_ - 1) + index;
      if (index > from && cell % width == 0 && cell / width < rows_.size()) {
        screen_.place_cursor(std::max(rows_[cell / width], 1), 1);
      }
      draw(index);
    }
  }
  place_cursor();
}

void LineEditor::draw(std::size_t index) {
  screen_.write_character(index < line_.size() ? static_cast<std::uint8_t>(line_[index])
                                               : std::uint8_t{' '});
  const int window_rows = screen_.height() - 1;
  for (; scrolls_seen_ < screen_.scroll_count(); ++scrolls_seen_) {
    for (int& row : rows_) {
      if (row <= window_rows) --row;
    }
  }
  const std::size_t row_of_index = (static_cast<std::size_t>(first_column_ - 1) + index) /
                                   static_cast<std::size_t>(screen_.width());
  if (row_of_index == rows_.size()) rows_.push_back(screen_.cursor_row());
}

void LineEditor::place_cursor() {
  go_to(position_);
}

void LineEditor::go_to(std::size_t index) {
  const auto width = static_cast<std::size_t>(screen_.width());
  const std::size_t cell = static_cast<std::size_t>(first_column_ - 1) + index;
  const std::size_t row_of_index = cell / width;
  const int column = static_cast<int>(cell % width) + 1;
  if (index > 0 && column == 1 && (index >= line_.size() || row_of_index >= rows_.size())) {
    // After the last character of a full row, or on a row not drawn yet (it may lie below the
    // text window): the pending wrap after the character before, so that the next character
    // wraps and scrolls as the writer does. Unless the cursor is there already, the character
    // is written again to get there; the printer echo then sees it twice.
    const int row = rows_[row_of_index - 1];
    if (screen_.cursor_row() == row && screen_.cursor_column() == screen_.width() + 1) return;
    go_to(index - 1);
    draw(index - 1);
    return;
  }
  // A row scrolled off the top of the window is out of reach; the top row is the nearest.
  screen_.place_cursor(std::max(rows_[row_of_index], 1), column);
}

std::size_t LineEditor::previous_word_start() const {
  std::size_t index = position_;
  while (index > 0 && !is_word_character(line_[index - 1])) --index;
  while (index > 0 && is_word_character(line_[index - 1])) --index;
  return index;
}

std::size_t LineEditor::next_word_start() const {
  std::size_t index = position_;
  while (index < line_.size() && is_word_character(line_[index])) ++index;
  while (index < line_.size() && !is_word_character(line_[index])) ++index;
  return index;
}

}  // namespace korvalto::console
