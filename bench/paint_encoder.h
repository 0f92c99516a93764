#pragma once

#include <string>
#include <vector>

namespace korvalto::bench {

// One cell of a terminal screen as the user sees it: its glyph in UTF-8 and its rendition.
struct PaintCell {
  std::string glyph = " ";
  int foreground = -1;  // ANSI palette index 0 to 15, -1 the terminal's default
  int background = -1;
  bool bold = false;
  bool blink = false;

  bool blank() const {
    return glyph == " " && foreground == -1 && background == -1 && !bold && !blink;
  }
  bool same_rendition(const PaintCell& other) const {
    return foreground == other.foreground && background == other.background && bold == other.bold &&
           blink == other.blink;
  }
};

// The bytes that paint `cells` (row-major, `columns` a row) once on a blank terminal in its
// default colours, the least an encoder of this kind sends: the cursor placed once on each row
// that holds anything, at its first cell that is not blank, then every cell from there to the
// row's last cell that is not blank; a rendition (SGR) only where it changes; glyphs in UTF-8;
// at the end the cursor placed at (cursor_row, cursor_column), counted from 1. It is written
// apart from the diary's renderer, so that it measures it rather than repeats it.
std::string paint_once(const std::vector<PaintCell>& cells, int columns, int cursor_row,
                       int cursor_column);

}  // namespace korvalto::bench
