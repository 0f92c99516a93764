#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace korvalto::platform::terminal {

// Turns the screen model into ECMA-48 / xterm bytes against what it sent before, so that only
// changed cells travel. Pure: it writes nothing itself, which lets tests check the bytes.
//
// It remembers the cells the terminal shows as far as it knows them. A cell it never sent is
// unknown and is sent as soon as the model holds a known value for it, even a space: the
// terminal may show the shell's old text there. Cells are always written out, blanks included,
// so no terminal is trusted to fill cleared or scrolled cells with a colour.
//
// The model keeps the size it started with; the terminal's window may change under it. A
// window at least as large shows the model in its top left corner; a smaller one shows only a
// one-line notice that it is too small, and the model again in full once it has grown back.
class ScreenRenderer {
 public:
  // A model of `width` x `height` cells on a window of the same size. `start_row` is the row
  // the terminal's cursor stood on when the run started: the rows down to it hold what the
  // terminal showed before the run. `utf8`: glyphs as UTF-8; otherwise plain ASCII stand-ins.
  ScreenRenderer(int width, int height, bool utf8, int start_row = 1);

  // The bytes that bring the terminal from what was last rendered to `image`: the cursor
  // hidden while cells are written, the text window scrolled on the device when the model
  // scrolled, the changed cells, then the cursor placed and shown when the image asks for it.
  // The first clear of the model first moves what the terminal showed before the run up into
  // its scrollback: line feeds at the bottom of the window, as many as the start row, with the
  // colours reset and no scroll region.
  std::string render(const ScreenImage& image);
  // The window now has `rows` and `columns` (it was resized), or what it shows is no longer
  // known (the program was stopped and continued): the next render paints it again in full,
  // every known cell, or the notice when the window is smaller than the model.
  void window_changed(int rows, int columns);
  // The bytes that give the terminal back at the end of the run: the cursor where the model
  // left it, moved on to the start of the next line unless it stands in column 1 (so that the
  // shell's prompt starts a line of its own), shown in the terminal's default shape, no scroll
  // region, default colours. Nothing moves when nothing was rendered.
  std::string finish() const;

 private:
  bool window_too_small() const { return window_rows_ < height_ || window_columns_ < width_; }
  // Shows the notice of a window too small; what the window showed before is gone.
  std::string notice();
  void push_into_scrollback(std::string& out);
  void repaint(std::string& out);
  // Nothing of the terminal is known any more: every cell, colour and cursor position is sent
  // again.
  void forget_device();
  void scroll_window(int lines, std::string& out);
  void write_cell(int row, int column, const Cell& cell, std::string& out);
  void place_cursor(const ScreenImage& image, std::string& out);
  bool cursor_stands_at(const ScreenImage& image) const;
  Cell& sent(int row, int column);

  int width_;
  int height_;
  bool utf8_;
  int window_rows_;
  int window_columns_;
  std::vector<Cell> sent_;  // what the terminal shows, as far as we know
  std::optional<std::uint8_t> sent_attribute_;
  std::optional<CursorShape> sent_cursor_;  // unknown at start: the shell may show it
  bool scroll_region_set_ = false;
  bool cursor_position_known_ = false;
  int terminal_row_ = 1;
  int terminal_column_ = 1;
  int model_row_ = 1;
  int model_column_ = 1;
  bool rendered_ = false;
  // The rows down to here hold the terminal's earlier lines or the run's output.
  int lowest_used_row_;
  bool scrollback_pushed_ = false;
  bool model_cleared_ = false;  // every cell of the model is known
  bool repaint_pending_ = false;
  bool notice_shown_ = false;
};

}  // namespace korvalto::platform::terminal
