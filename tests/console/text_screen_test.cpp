/*
 * Exercises the 80 by 25 text screen against a recording display. Printing, cursor moves and
 * colours change the screen's own cells, and the tests read these back directly; the display is
 * checked for what reaches it when present() or a bell hands the state over. Rows 1 to 24 form a
 * window that scrolls, while row 25 stays in place, and column 81 stands for a wrap still to be
 * made. Each test gets a fresh fixture, so a screen starts unopened with its old content unknown
 * until something is written or cleared.
 */
#include "console/text_screen.h"

#include <gtest/gtest.h>

#include <functional>

#include "errors/raised_error.h"
#include "support/fake_platform.h"

namespace korvalto::console {
namespace {

using platform::Cell;
using Calls = std::vector<std::string>;

// Turns a raised error into its code so that it can be compared. Exceptions of other types pass
// through and fail the test.
std::uint16_t raised_code(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const errors::RaisedError& error) {
    return error.code();
  }
  // 0 means that nothing was raised.
  return 0;
}

class TextScreenTest : public ::testing::Test {
 protected:
  // The display has to be declared before the screen that is built on it.
  testing::RecordingDisplay display;
  TextScreen screen{display};

  // Writes "row N" at the start of every row, the bottom line included.
  void label_rows() {
    for (int row = 1; row <= 25; ++row) {
      screen.place_cursor(row, 1);
      // No line end here: on row 24 or 25 it would scroll the window and shift the labels already
      // written.
      screen.print_text("row " + std::to_string(row), console::LineEnd::no);
    }
  }
  std::string text_at(int row, int column, int length) {
    return screen.row_text(row).substr(static_cast<std::size_t>(column - 1),
                                       static_cast<std::size_t>(length));
  }
  void expect_cursor(int row, int column) {
    EXPECT_EQ(screen.cursor_row(), row);
    EXPECT_EQ(screen.cursor_column(), column);
  }
  void expect_blank_row(int row, std::uint8_t attribute) {
    for (int column = 1; column <= 80; ++column) {
      // The third field requires the cell to be known, so a cell that merely kept the system's old
      // content does not pass as blank.
      EXPECT_EQ(screen.cell(row, column), (Cell{32, attribute, true})) << row << "," << column;
    }
  }
};

TEST_F(TextScreenTest, NothingReachesTheDisplayBeforeTheFirstScreenOperation) {
  // Code 205 is CD in hexadecimal. Building the string needs no screen, so it must not open the
  // display.
  EXPECT_EQ(repeated_characters(3, 205), "\xCD\xCD\xCD");
  screen.present();
  EXPECT_TRUE(display.calls.empty());
  EXPECT_FALSE(screen.is_open());
  EXPECT_EQ(screen.attribute(), 0x07);  // the start colours 7 on 0

  screen.set_colours(14, 1);
  screen.print_text("Hello", console::LineEnd::yes);
  screen.present();
  // Three operations leave one "open" and one "present": the display is opened once, and the
  // printed text waits in the cells until it is presented.
  EXPECT_EQ(display.calls, (Calls{"open", "present"}));
}

TEST_F(TextScreenTest, StartsWhereTheSystemLeftTheCursorAndKeepsTheOldContent) {
  // The start has to be set before the first use of the screen, which takes it over: columns,
  // rows, then the cursor's row and column.
  display.start = {80, 25, 12, 5};
  expect_cursor(12, 5);
  EXPECT_FALSE(screen.cell(12, 5).known);
  EXPECT_FALSE(screen.cell(25, 1).known);
  screen.present();
  EXPECT_EQ(display.scrolled_lines, 0);
}

TEST_F(TextScreenTest, AStartOnTheBottomLineGoesOnFromRow24ScrolledOnce) {
  display.start = {80, 25, 25, 7};
  // Row 25 is outside the window, so the window scrolls one line and the text goes on in row 24 at
  // the same column, 7.
  screen.print_text("Error number = ", console::LineEnd::no);
  EXPECT_EQ(text_at(24, 7, 15), "Error number = ");
  // The rest of the scrolled-in row is blank in the start colours.
  EXPECT_EQ(screen.cell(24, 1), (Cell{32, 0x07, true}));
  EXPECT_EQ(screen.cell(24, 80), (Cell{32, 0x07, true}));
  EXPECT_FALSE(screen.cell(23, 1).known);  // the rows above moved up, still unknown
  EXPECT_FALSE(screen.cell(25, 1).known);  // the bottom line did not move
  screen.present();
  EXPECT_EQ(display.scrolled_lines, 1);
  screen.present();
  EXPECT_EQ(display.scrolled_lines, 1);  // counted once, then reset
}

TEST_F(TextScreenTest, TheRoomCheckMovesAnItemThatDoesNotFitToTheNextRow) {
  struct Case {
    int column;
    float number;
    int first_row, first_column, end_row, end_column;
  } cases[] = {
      {75, 185.5f, 6, 1, 6, 8},    // " 185.5 " needs 7 columns, only 6 left
      {74, 185.5f, 5, 74, 5, 81},  // fits exactly, ends in column 80
      {1, 185.5f, 5, 1, 5, 8},
  };
  for (const auto& c : cases) {
    // Clearing in each pass removes the number printed by the pass before, which could otherwise
    // satisfy the text check.
    screen.clear();
    screen.place_cursor(5, c.column);
    screen.print_number(c.number, console::LineEnd::no);
    EXPECT_EQ(text_at(c.first_row, c.first_column, 7), " 185.5 ") << c.column;
    EXPECT_EQ(screen.cursor_row(), c.end_row) << c.column;
    EXPECT_EQ(screen.cursor_column(), c.end_column) << c.column;
  }
}

TEST_F(TextScreenTest, AtColumnOneALongItemWrapsAndAnEmptyItemNeverMakesALineEnd) {
  screen.clear();
  screen.place_cursor(5, 1);
  // At column 1 a line end would gain no room, so the 82 characters start here: 80 fill row 5 and
  // "bc" goes to row 6, leaving the cursor at column 3.
  screen.print_text(std::string(80, 'a') + "bc", console::LineEnd::no);
  EXPECT_EQ(screen.row_text(5), std::string(80, 'a'));
  EXPECT_EQ(text_at(6, 1, 3), "bc ");
  expect_cursor(6, 3);

  screen.place_cursor(7, 80);
  screen.print_text("x", console::LineEnd::no);
  screen.print_text("", console::LineEnd::no);
  expect_cursor(7, 81);
  // The wrap pending at column 81 and this line end count as one, so the cursor reaches row 8 and
  // not row 9.
  screen.print_text("", console::LineEnd::yes);  // a blank line: just the line end
  expect_cursor(8, 1);
}

TEST_F(TextScreenTest, ACharacterInColumn80LeavesAPendingWrapThatOneLineEndEnds) {
  screen.clear();
  screen.place_cursor(5, 80);
  screen.print_text("x", console::LineEnd::no);
  EXPECT_EQ(screen.cell(5, 80).code, 'x');
  // The cursor stays on row 5 although the row is full. If it moved on at once, a line end after a
  // full row would leave an empty row behind.
  expect_cursor(5, 81);
  screen.line_end();
  expect_cursor(6, 1);

  screen.place_cursor(5, 80);
  screen.write_text("yz");  // the pending wrap is made before the next character
  EXPECT_EQ(screen.cell(5, 80).code, 'y');
  EXPECT_EQ(screen.cell(6, 1).code, 'z');
  expect_cursor(6, 2);
}

TEST_F(TextScreenTest, ItemsFollowOneAnotherAndNumbersBringTheirOwnSpaces) {
  screen.clear();
  screen.print_text("add ", console::LineEnd::no);
  // The number prints as " 5 ", with a blank in place of the sign and one after it. Together with
  // the blanks of its neighbours this makes two on each side.
  screen.print_number(5, console::LineEnd::no);
  screen.print_text(" pounds if not dressed.", console::LineEnd::yes);
  screen.print_text("Error number = ", console::LineEnd::no);
  screen.print_integer(53, console::LineEnd::yes);
  EXPECT_EQ(text_at(1, 1, 31), "add  5  pounds if not dressed. ");
  EXPECT_EQ(text_at(2, 1, 20), "Error number =  53  ");
  expect_cursor(3, 1);
}

TEST_F(TextScreenTest, ALineEndOnRow24Or25ScrollsTheWindowAndKeepsTheBottomLine) {
  for (int from_row : {24, 25}) {
    // The labels are drawn in 7 on 0 and the line end is made in 14 on 1, so the attribute 0x1E on
    // row 24 proves that the new row takes the colours in force. The second pass has to set the
    // first pair again.
    screen.set_colours(7, 0);
    screen.clear();
    label_rows();
    screen.set_colours(14, 1);
    screen.place_cursor(from_row, 10);
    screen.line_end();
    expect_cursor(24, 1);
    EXPECT_EQ(text_at(1, 1, 6), "row 2 ") << from_row;
    EXPECT_EQ(text_at(23, 1, 6), "row 24") << from_row;
    expect_blank_row(24, 0x1E);
    EXPECT_EQ(text_at(25, 1, 6), "row 25") << from_row;
  }
  screen.present();
  // One line from each pass: scrolls add up until they are presented, and the clear between the
  // passes does not drop them.
  EXPECT_EQ(display.scrolled_lines, 2);
}

TEST_F(TextScreenTest, TextPastTheLastRowScrollsAndTheBottomLineContinuesOnRow24) {
  screen.clear();
  label_rows();
  screen.place_cursor(24, 79);
  // "a" and "b" fill columns 79 and 80 of row 24. "c" needs a new row, so the window scrolls, "ab"
  // moves up to row 23 and "c" starts row 24.
  screen.write_text("abc");
  EXPECT_EQ(text_at(23, 79, 2), "ab");
  EXPECT_EQ(text_at(24, 1, 2), "c ");
  screen.place_cursor(25, 79);
  // "de" stays on the bottom line, which does not scroll. "f" goes on in row 24 after a second
  // scroll, which lifts "ab" from row 23 to row 22.
  screen.write_text("def");
  EXPECT_EQ(text_at(25, 1, 6), "row 25");
  EXPECT_EQ(text_at(25, 79, 2), "de");
  EXPECT_EQ(text_at(24, 1, 2), "f ");
  EXPECT_EQ(text_at(22, 79, 2), "ab");
}

TEST_F(TextScreenTest, ControlCodesMoveTheCursor) {
  // Tab stops lie 8 columns apart, at 9, 17 and so on; a tab from column 80 ends in the pending
  // wrap, 81. Codes 10 and 13 both make a line end, and 11 goes to the top left corner. Codes 28
  // to 31 move right, left, up and down; right and left pass over the row's edge, but at the
  // window's limits the cursor stays put instead of scrolling.
  struct Case {
    std::uint8_t code;
    int row, column;
    int to_row, to_column;
  } cases[] = {
      {9, 10, 1, 10, 9},    {9, 10, 8, 10, 9},    {9, 10, 9, 10, 17},   {9, 10, 80, 10, 81},
      {10, 10, 10, 11, 1},  {13, 10, 10, 11, 1},  {11, 10, 10, 1, 1},   {28, 10, 10, 10, 11},
      {28, 10, 80, 11, 1},  {28, 24, 80, 24, 80}, {28, 25, 80, 25, 80}, {29, 10, 10, 10, 9},
      {29, 10, 1, 9, 80},   {29, 1, 1, 1, 1},     {30, 10, 10, 9, 10},  {30, 1, 10, 1, 10},
      {30, 25, 10, 24, 10}, {31, 10, 10, 11, 10}, {31, 24, 10, 24, 10},
  };
  for (const auto& c : cases) {
    screen.clear();
    screen.place_cursor(c.row, c.column);
    screen.write_character(c.code);
    EXPECT_EQ(screen.cursor_row(), c.to_row) << int{c.code} << " at " << c.row << "," << c.column;
    EXPECT_EQ(screen.cursor_column(), c.to_column)
        << int{c.code} << " at " << c.row << "," << c.column;
  }
}

TEST_F(TextScreenTest, ATabWritesSpacesAndTheOtherCodesBelow32ShowTheirGlyphs) {
  screen.clear();
  screen.place_cursor(3, 1);
  screen.write_text("ab");
  screen.set_colours(14, 1);
  // From column 3 the tab writes six spaces up to column 8 in the new colours, so it overwrites
  // what lies there and does not just move the cursor.
  screen.write_character(9);
  for (int column = 3; column <= 8; ++column)
    EXPECT_EQ(screen.cell(3, column), (Cell{32, 0x1E, true}));

  // Codes 7, 9 to 13 and 28 to 31 are left out because they beep, clear or move the cursor. Code 8
  // is in the list: it shows a glyph and does not step back. The 22 codes end with the cursor at
  // column 23.
  std::vector<std::uint8_t> glyph_codes{0, 1, 2, 3, 4, 5, 6, 8};
  for (std::uint8_t code = 14; code <= 27; ++code) glyph_codes.push_back(code);
  screen.place_cursor(5, 1);
  for (std::uint8_t code : glyph_codes) screen.write_character(code);
  for (std::size_t i = 0; i < glyph_codes.size(); ++i) {
    EXPECT_EQ(screen.cell(5, static_cast<int>(i) + 1).code, glyph_codes[i]);
  }
  expect_cursor(5, static_cast<int>(glyph_codes.size()) + 1);
}

TEST_F(TextScreenTest, Code12ClearsAndCode7BeepsWithoutTouchingTheScreen) {
  screen.print_text("old", console::LineEnd::no);
  screen.set_colours(14, 1);
  // The screen has not been cleared, so the cells to the right of the "a" are still unknown. That
  // lets the check of column 8 below show that the beep wrote nothing.
  screen.place_cursor(7, 7);
  screen.write_text("a\x07");
  EXPECT_EQ(display.bells, 1);
  EXPECT_EQ(display.calls.back(), "bell");
  EXPECT_EQ(display.last_cursor_row, 7);  // what was printed is shown before the bell
  EXPECT_EQ(display.last_cursor_column, 8);
  expect_cursor(7, 8);
  EXPECT_EQ(screen.cell(7, 8).known, false);

  screen.write_character(12);
  for (int row = 1; row <= 25; ++row) expect_blank_row(row, 0x1E);
  expect_cursor(1, 1);
}

TEST_F(TextScreenTest, TheColoursGiveTheAttributeOfLaterOutput) {
  // The low four bits of the attribute are the foreground modulo 16, the next three the background
  // modulo 8, and the top bit is set for foregrounds from 16 up. So 30 on 1 gives 0x0E + 0x10 +
  // 0x80 = 0x9E. The order of the cases matters: one without a background keeps that of the case
  // before it.
  struct Case {
    int foreground;
    std::optional<int> background;
    std::uint8_t attribute;
  } cases[] = {
      {14, 1, 0x1E},
      {30, 1, 0x9E},
      {31, std::nullopt, 0x9F},  // blinking bright white on the blue in force
      {7, 0, 0x07},
      {31, std::nullopt, 0x8F},
      {7, 9, 0x17},  // backgrounds 8 to 15 show as 0 to 7
  };
  screen.clear();
  int row = 1;
  for (const auto& c : cases) {
    screen.set_colours(c.foreground, c.background);
    EXPECT_EQ(screen.attribute(), c.attribute) << c.foreground;
    screen.print_text("x", console::LineEnd::yes);
    EXPECT_EQ(screen.cell(row, 1).attribute, c.attribute) << c.foreground;
    ++row;
  }
  EXPECT_EQ(screen.cell(1, 1).attribute, 0x1E);  // cells already written keep theirs
  EXPECT_EQ(screen.cell(1, 2).attribute, 0x07);  // blanked by the clear in 7 on 0
}

TEST_F(TextScreenTest, ClearingAfter14On1MakesEveryRowBlue) {
  // Filling the rows first makes the clear replace real text in other colours, on the bottom line
  // too.
  label_rows();
  screen.set_colours(14, 1);
  screen.clear();
  for (int row = 1; row <= 25; ++row) expect_blank_row(row, 0x1E);
  expect_cursor(1, 1);
}

TEST_F(TextScreenTest, OutOfRangeArgumentsRaiseError5AndChangeNothing) {
  // These values differ from the start values, so an operation that fell back to the defaults
  // would be noticed as well.
  screen.set_colours(14, 1);
  screen.place_cursor(10, 10);
  // Several cases pair a good argument with a bad one. After set_colours(7, 16) the foreground
  // must still be 14, so both arguments have to be checked before either is stored.
  const std::function<void()> operations[] = {
      [&] { screen.place_cursor(0, 1); },  [&] { screen.place_cursor(26, 1); },
      [&] { screen.place_cursor(-1, 1); }, [&] { screen.place_cursor(256, 1); },
      [&] { screen.place_cursor(1, 0); },  [&] { screen.place_cursor(1, 81); },
      [&] { screen.set_colours(32, 1); },  [&] { screen.set_colours(7, 16); },
      [&] { screen.set_colours(-1); },     [&] { screen.set_colours(7, -1); },
      [] { repeated_characters(-1, 32); }, [] { repeated_characters(3, 256); },
  };
  for (std::size_t i = 0; i < std::size(operations); ++i) {
    EXPECT_EQ(raised_code(operations[i]), errors::code::illegal_function_call) << "case " << i;
    expect_cursor(10, 10);
    EXPECT_EQ(screen.foreground(), 14) << "case " << i;
    EXPECT_EQ(screen.background(), 1) << "case " << i;
    EXPECT_EQ(screen.attribute(), 0x1E) << "case " << i;
  }
  // The edges themselves are accepted.
  screen.place_cursor(25, 80);
  expect_cursor(25, 80);
  // Without a background argument the one in force, 1, is kept.
  screen.set_colours(31);
  EXPECT_EQ(screen.background(), 1);
}

TEST_F(TextScreenTest, TheStringOperationsMakeTheirCharacters) {
  EXPECT_EQ(repeated_characters(74, 32), std::string(74, ' '));
  // A count of 0 is accepted and gives an empty string; only a negative count is refused.
  EXPECT_EQ(repeated_characters(0, 205), "");
}

TEST_F(TextScreenTest, PresentingShowsTheCellsTheCursorAndItsShape) {
  screen.clear();
  screen.place_cursor(3, 4);
  screen.print_text("ok", console::LineEnd::no);
  screen.show_cursor(platform::CursorShape::thin);
  screen.present();
  ASSERT_EQ(display.last_cells.size(), 80u * 25u);
  // Cells are handed over row by row from index 0, so row 3, column 4 is at 2 * 80 + 3 = 163.
  EXPECT_EQ(display.last_cells[2 * 80 + 3], (Cell{'o', 0x07, true}));
  EXPECT_EQ(display.last_cursor_row, 3);
  EXPECT_EQ(display.last_cursor_column, 6);
  EXPECT_EQ(display.last_cursor, platform::CursorShape::thin);
  // Nothing is printed between the two calls of present(), so a change of the cursor's shape alone
  // has to reach the display.
  screen.show_cursor(platform::CursorShape::hidden);
  screen.present();
  EXPECT_EQ(display.last_cursor, platform::CursorShape::hidden);
}

}  // namespace
}  // namespace korvalto::console
