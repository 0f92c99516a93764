/*
 * Builds one string of escape sequences and glyphs from a grid of cells. Rows go from top to
 * bottom, blank cells trimmed at both ends, and a pen remembers the rendition last sent, so a run
 * of like cells costs one sequence.
 */
#include "paint_encoder.h"

namespace korvalto::bench {
namespace {

// Starts from a reset, so the result holds whatever the pen was before: bold with foreground 12 on
// the default background gives ESC[0;1;94m.
std::string rendition(const PaintCell& cell) {
  std::string sgr = "\x1b[0";
  if (cell.bold) sgr += ";1";
  if (cell.blink) sgr += ";5";
  if (cell.foreground >= 0) {
    sgr += ';';
    sgr += std::to_string(cell.foreground < 8 ? 30 + cell.foreground : 90 + cell.foreground - 8);
  }
  if (cell.background >= 0) {
    sgr += ';';
    sgr += std::to_string(cell.background < 8 ? 40 + cell.background : 100 + cell.background - 8);
  }
  sgr += 'm';
  return sgr;
}

std::string cursor_to(int row, int column) {
  std::string sequence = "\x1b[";
  sequence += std::to_string(row);
  sequence += ';';
  sequence += std::to_string(column);
  sequence += 'H';
  return sequence;
}

}  // namespace

std::string paint_once(const std::vector<PaintCell>& cells, int columns, int cursor_row,
                       int cursor_column) {
  std::string out;
  PaintCell pen;  // the terminal's default rendition
  const int rows = static_cast<int>(cells.size()) / columns;
  int at_row = 1, at_column = 1;
  for (int row = 0; row < rows; ++row) {
    const PaintCell* line = &cells[static_cast<std::size_t>(row * columns)];
    int first = 0, last = columns - 1;
    while (first < columns && line[first].blank()) ++first;
    if (first == columns) continue;
    while (last > first && line[last].blank()) --last;
    out += cursor_to(row + 1, first + 1);
    for (int column = first; column <= last; ++column) {
      if (!line[column].same_rendition(pen)) {
        out += rendition(line[column]);
        pen = line[column];
      }
      out += line[column].glyph;
    }
    at_row = row + 1;
    // Counted from 1, one past the last cell printed: last = 4 gives 6. After a full row this is
    // columns + 1, which matches no column on the screen, so the final placement is sent.
    at_column = last + 2;
  }
  if (at_row != cursor_row || at_column != cursor_column) {
    out += cursor_to(cursor_row, cursor_column);
  }
  return out;
}

}  // namespace korvalto::bench
