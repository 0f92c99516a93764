#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"

namespace korvalto::platform::linux_host {

// Turns the screen model into ECMA-48 / xterm bytes against what it sent before, so that only
// changed cells travel. Pure: it writes nothing itself, which lets tests check the bytes.
//
// It remembers the cells the terminal shows as far as it knows them. A cell it never sent is
// unknown and is sent as soon as the model holds a known value for it, even a space: the
// terminal may show the shell's old text there. Cells are always written out, blanks included,
// so no terminal is trusted to fill cleared or scrolled cells with a colour.
class ScreenRenderer {
 public:
  // `utf8`: glyphs as UTF-8; otherwise plain ASCII stand-ins.
  ScreenRenderer(int width, int height, bool utf8);

  // The bytes that bring the terminal from what was last rendered to `image`: the cursor
  // hidden while cells are written, the text window scrolled on the device when the model
  // scrolled, the changed cells, then the cursor placed and shown when the image asks for it.
  std::string render(const ScreenImage& image);
  // The bytes that give the terminal back at the end of the run: the cursor where the model
  // left it, shown in the terminal's default shape, no scroll region, default colours.
  std::string finish() const;

 private:
  void scroll_window(int lines, std::string& out);
  void write_cell(int row, int column, const Cell& cell, std::string& out);
  void place_cursor(const ScreenImage& image, std::string& out);
  bool cursor_stands_at(const ScreenImage& image) const;
  Cell& sent(int row, int column);

  int width_;
  int height_;
  bool utf8_;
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
};

}  // namespace korvalto::platform::linux_host
