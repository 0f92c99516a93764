#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/console_output.h"
#include "errors/number_types.h"
#include "platform/display.h"

namespace korvalto::console {

class TonePlayer;

// Whether a print ends its line.
enum class LineEnd { yes, no };

// A size of the screen: columns by rows.
struct ScreenSize {
  int columns = 0;
  int rows = 0;
};

// The text screen: width x height cells of (code, attribute), the cursor with its pending wrap
// just beyond the last column, the colours (a foreground, a background and the attribute byte
// made of them), the text window of every row but the last, and the bottom line, which never
// scrolls. It knows nothing of terminals; the display turns it into bytes.
//
// The display is opened at the first screen operation, not before: a run that never prints
// leaves the terminal untouched. Every operation raises error 5 or 6 as documented and changes
// nothing when it does.
//
// A display smaller than `smallest` ends the run at that first operation (Ending::
// terminal_too_small) before anything is shown, and so does a display that refuses to be drawn
// on (Ending::terminal_refused); the screen then never presents anything.
class TextScreen : public errors::ConsoleOutput {
 public:
  // A screen whose beeps wait for nothing.
  explicit TextScreen(platform::Display& display, ScreenSize smallest = {1, 2});
  // A screen whose every beep waits, after what was printed is shown and before the bell
  // sounds, until `tones` is idle: a beep never sounds over a tone.
  TextScreen(platform::Display& display, TonePlayer& tones, ScreenSize smallest = {1, 2});

  // A row of the text window or the bottom line, a column of the screen; otherwise error 5.
  // Ends a pending wrap.
  void place_cursor(int row, int column);
  // Foreground 0 to 31, background 0 to 15 when given; otherwise error 5.
  void set_colours(int foreground, std::optional<int> background = std::nullopt);
  // Blanks every cell, the bottom line included, in the current attribute; cursor to 1, 1.
  void clear();
  // Prints a text item: the room check, then each character through the character writer,
  // then a line end when `line_end`.
  void print_text(std::string_view text, LineEnd line_end);
  // Prints a number item in the printed number form, with the room check.
  void print_number(errors::Single value, LineEnd line_end);
  void print_integer(std::int16_t value, LineEnd line_end);
  // Writes characters one by one with no room check (prompts, echo, messages).
  void write_text(std::string_view text);
  // The character writer: control codes act, every other code shows its glyph.
  void write_character(std::uint8_t code) override;
  // Cursor to column 1 of the next row, scrolling the text window from its last row or the
  // bottom line.
  void line_end() override;
  // The console's bell; the cursor and the screen do not change.
  void beep();

  // The printer echo: every character the console shows, and a carriage return and line feed
  // for every line end it makes, also go to `echo`; nullptr switches it off. A wrap at the
  // right edge sends nothing: the printer keeps its own width.
  void set_echo(std::function<void(std::string_view)> echo) override { echo_ = std::move(echo); }

  // The visible cursor shape in what is presented: the line editor shows it while it waits and
  // hides it again when it is done; the program prints with it hidden.
  void show_cursor(platform::CursorShape shape);
  // Sends the screen to the display, with the scrolls made since the last presentation; called
  // whenever the program is about to wait. Does nothing before the first screen operation.
  void present() override;
  // Opens the display now if no operation has done so yet (the line editor's first wait).
  void open();
  // A display that refused to be drawn on was never taken: it is not in use.
  bool is_open() const override { return opened_ && refusal_.empty(); }

  int width();
  int height();
  int cursor_row();
  int cursor_column();
  // The size the display reported when it was opened; 0 x 0 before.
  ScreenSize size_found() const { return size_found_; }
  // Why the display refused to be drawn on; empty when it did not.
  const std::string& refusal() const { return refusal_; }
  // How many times the text window has scrolled in this run.
  int scroll_count() const { return scroll_count_; }
  int foreground() const { return foreground_; }
  int background() const { return background_; }
  std::uint8_t attribute() const { return attribute_; }
  // The cell at row, column (1-based); opens the screen. Outside the screen: error 5.
  platform::Cell cell(int row, int column);
  // The characters of one row as codes (unknown cells read as spaces); for tests and reports.
  std::string row_text(int row);

 private:
  void ensure_open();
  // Writes a printable code at the cursor: the pending wrap first, then the cell, then the
  // cursor one column on.
  void put(std::uint8_t code);
  void print_item(std::string_view item, LineEnd line_end);
  void tab();
  void cursor_right();
  void cursor_left();
  void scroll_window();
  // The cursor to column 1 of the next row, scrolling as a line end does, without the echo.
  void next_row();
  platform::Cell& at(int row, int column);

  platform::Display& display_;
  ScreenSize smallest_;
  std::function<void(std::string_view)> echo_;
  TonePlayer* tones_ = nullptr;
  bool opened_ = false;
  bool undrawable_ = false;  // too small, or refused: nothing is presented
  ScreenSize size_found_;
  std::string refusal_;
  int width_ = 80;
  int height_ = 25;
  std::vector<platform::Cell> cells_;
  int row_ = 1;
  int column_ = 1;
  int foreground_ = 7;
  int background_ = 0;
  std::uint8_t attribute_ = 0x07;
  platform::CursorShape cursor_shape_ = platform::CursorShape::hidden;
  int scrolled_lines_ = 0;  // since the last presentation
  bool cleared_ = false;    // since the last presentation
  int scroll_count_ = 0;
};

// Repeated-character string: a negative count or a code outside 0 to 255 raises error 5.
std::string repeated_characters(int count, int code);

}  // namespace korvalto::console
