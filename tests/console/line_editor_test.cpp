#include "console/line_editor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/text_screen.h"
#include "errors/raised_error.h"
#include "support/console_keys.h"
#include "support/fake_platform.h"

namespace korvalto::console {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedKeys;

// The keys as an xterm sends them.
const std::string enter = "\r";
const std::string left = "\x1b[D";
const std::string right = "\x1b[C";
const std::string up = "\x1b[A";
const std::string down = "\x1b[B";
const std::string home = "\x1b[H";
const std::string end = "\x1b[F";
const std::string ins = "\x1b[2~";
const std::string del = "\x1b[3~";
const std::string page_up = "\x1b[5~";
const std::string page_down = "\x1b[6~";
const std::string ctrl_left = "\x1b[1;5D";
const std::string ctrl_right = "\x1b[1;5C";
const std::string ctrl_home = "\x1b[1;5H";
const std::string ctrl_end = "\x1b[1;5F";
const std::string shift_tab = "\x1b[Z";
const std::string f1 = "\x1bOP";
const std::string backspace = "\x7f";
const std::string tab = "\t";
const std::string esc = "\x1b";  // alone: the decoder knows it by the silence after it

// A screen and a keyboard with keys typed by the test.
struct Console {
  // Types the pieces, with a silence between them, then Enter.
  void type(const std::vector<std::string>& pieces) {
    for (std::size_t i = 0; i < pieces.size(); ++i) {
      if (i > 0) keys.silence();
      keys.type(pieces[i]);
    }
    keys.type(enter);
  }

  RecordingDisplay display;
  TextScreen screen{display};
  testing::ConsoleKeys console_keys{screen};
  ScriptedKeys& keys = console_keys.keys;
  LineEditor editor{screen, console_keys.watch};
};

struct Case {
  const char* name;
  std::vector<std::string> pieces;
  std::string line;
  int position;  // the edit position p the cursor is left on
  int beeps = 0;
};

const std::string one_of_each_refused_key = up + down + page_up + page_down + ctrl_home +
                                            shift_tab + "\x1bx" + "\x07\x0c\x1e\x1f" +
                                            "\xe2\x86\x90" + "\x1b[99~";

const Case cases[] = {
    {"typing", {"abc"}, "abc", 3},
    {"overwrite", {"abcd" + home + "XY"}, "XYcd", 2},
    {"insert", {"abcd" + home + ins + "XY"}, "XYabcd", 2},
    {"Ins twice is overwrite again", {"ab" + home + ins + ins + "X"}, "Xb", 1},
    {"Left ends insert mode", {"abcd" + ins + left + "X"}, "abcX", 4},
    {"Backspace keeps insert mode", {"abcd" + left + left + ins + backspace + "X"}, "aXcd", 2},
    {"Del and Tab keep insert mode", {"ab" + home + ins + del + tab + "X"}, "        Xb", 9},
    {"End", {"abcd" + home + end + "e"}, "abcde", 5},
    {"Ctrl-K is Home, Ctrl-N End",
     {"abcd\x0bX\x0e"
      "e"},
     "Xbcde",
     5},
    {"Ctrl-Left to the previous word",
     {"one two three" + ctrl_left + ctrl_left + "X"},
     "one Xwo three",
     5},
    {"words are letters and digits", {"185.5 lbs" + ctrl_left + ctrl_left + "X"}, "185.X lbs", 5},
    {"Ctrl-Left before the first word", {"  ab" + ctrl_left + ctrl_left + "X"}, "X ab", 1},
    {"Ctrl-Right to the next word",
     {"one two three" + home + ctrl_right + "X"},
     "one Xwo three",
     5},
    {"Ctrl-Right after the last word",
     {"one two" + home + ctrl_right + ctrl_right + "X"},
     "one twoX",
     8},
    {"Ctrl-B and Ctrl-F", {"one two\x02\x02\x06X"}, "one Xwo", 5},
    {"Ctrl-End deletes to the end", {"abcdef" + home + right + right + ctrl_end}, "ab", 2},
    {"Ctrl-E is Ctrl-End", {"abcdef" + home + right + "\x05"}, "a", 1},
    {"Esc erases the line", {"abcdef" + esc, "xy"}, "xy", 2},
    {"Ctrl-U is Esc", {"abcdef\x15xy"}, "xy", 2},
    {"Esc ends insert mode", {"abc" + ins + esc, "xy" + home + "Z"}, "Zy", 1},
    {"Tab to the next multiple of 8", {"ab" + tab + "c"}, "ab      c", 9},
    {"Tab after five characters adds three", {"abcde" + tab + "x"}, "abcde   x", 9},
    {"Tab at a multiple of 8 adds 8", {"abcdefgh" + tab + "i"}, "abcdefgh        i", 17},
    {"Tab overwrites in overwrite mode", {"abcdefghij" + home + tab}, "        ij", 8},
    {"Backspace", {"abc" + backspace}, "ab", 2},
    {"Backspace in the middle", {"abc" + left + backspace}, "ac", 1},
    {"Ctrl-H is Backspace", {"abc\x08"}, "ab", 2},
    {"Backspace at 0 deletes the character there", {"abc" + home + backspace}, "bc", 0},
    {"Backspace on an empty line", {backspace}, "", 0},
    {"Del", {"abc" + home + del}, "bc", 0},
    {"Del at the end", {"abc" + del}, "abc", 3},
    {"Right arrow", {"ab" + home + right + "X"}, "aX", 2},
    {"Right arrow at the end adds a space", {"ab" + right + "c"}, "ab c", 4},
    {"Ctrl-backslash is Right arrow",
     {"ab\x1c"
      "c"},
     "ab c",
     4},
    {"Left arrow stops at 0", {"ab" + home + left + "X"}, "Xb", 1},
    {"Ctrl-] is Left arrow", {"ab\x1dX"}, "aX", 2},
    {"Ctrl-R is Ins", {"ab" + home + "\x12X"}, "Xab", 1},
    {"Ctrl-J does nothing and ends insert mode", {"ab" + home + ins + "\n" + "X"}, "Xb", 1},
    {"F1 does nothing and keeps insert mode", {"ab" + home + ins + f1 + "X"}, "Xab", 1},
    {"refused keys only beep", {"ab" + one_of_each_refused_key}, "ab", 2, 13},
    {"glyphs and Ctrl-A are characters", {"\xc3\xa9\x01\xe2\x96\xba"}, "\x82\x01\x10", 3},
    {"Enter takes the whole line wherever p is", {"abc" + left + left}, "abc", 1},
};

TEST(LineEditor, KeysLeaveTheLineAndTheCursor) {
  for (const Case& c : cases) {
    Console console;
    console.screen.place_cursor(5, 11);
    console.type(c.pieces);

    EXPECT_EQ(console.editor.read_line(), c.line) << c.name;
    EXPECT_EQ(console.screen.cursor_row(), 5) << c.name;
    EXPECT_EQ(console.screen.cursor_column(), 11 + c.position) << c.name;
    // The line as shown, with whatever a longer line left behind blanked.
    EXPECT_EQ(console.screen.row_text(5).substr(10, 30),
              (c.line + std::string(30, ' ')).substr(0, 30))
        << c.name;
    EXPECT_EQ(console.display.bells, c.beeps) << c.name;
  }
}

// Esc, and a key typed 5 to 40 ms after it (inside GNU screen, over a slow link), arrive
// apart: the line is erased and the key typed on it, with no beep.
TEST(LineEditor, AKeyArrivingQuicklyAfterEscIsTypedOnTheErasedLine) {
  Console console;
  console.screen.place_cursor(5, 11);
  console.keys.type("9123");
  console.keys.type(esc);
  console.keys.type("bad");
  console.keys.type(enter);
  EXPECT_EQ(console.editor.read_line(), "bad");
  EXPECT_EQ(console.screen.row_text(5).substr(10, 6), "bad   ");
  EXPECT_EQ(console.display.bells, 0);
}

TEST(LineEditor, The256thCharacterIsRefusedWithTheBeep) {
  Console console;
  console.screen.place_cursor(5, 1);
  const std::string full(255, 'x');
  // Typed past the end, appended by Right arrow, inserted; overwriting is still allowed.
  console.type({full + "y" + right + home + ins + "z" + ins + "w"});
  EXPECT_EQ(console.editor.read_line(), "w" + full.substr(1));
  EXPECT_EQ(console.display.bells, 3);
}

TEST(LineEditor, LeftArrowCrossesTheRowBoundary) {
  Console console;
  console.screen.place_cursor(5, 75);
  // Six characters on row 5 (columns 75 to 80), four on row 6.
  console.type({"abcdefghij" + left + left + left + left + left + "X"});
  EXPECT_EQ(console.editor.read_line(), "abcdeXghij");
  EXPECT_EQ(console.screen.row_text(5).substr(74), "abcdeX");
  EXPECT_EQ(console.screen.row_text(6).substr(0, 5), "ghij ");
  EXPECT_EQ(console.screen.cursor_row(), 6);
  EXPECT_EQ(console.screen.cursor_column(), 1);
}

TEST(LineEditor, ALongLineWrapsAndScrollsTheTextWindow) {
  Console console;
  console.screen.place_cursor(24, 1);
  std::string eighty;
  for (int i = 0; i < 8; ++i) eighty += "0123456789";
  // The 81st character, inserted at the start, pushes the last one onto a new row: the text
  // window scrolls and the line's first row is now row 23.
  console.type({eighty + home + ins + "Z" + right + right});
  EXPECT_EQ(console.editor.read_line(), "Z" + eighty);
  EXPECT_EQ(console.screen.row_text(23), "Z" + eighty.substr(0, 79));
  EXPECT_EQ(console.screen.row_text(24).substr(0, 2), "9 ");
  EXPECT_EQ(console.screen.cursor_row(), 23);
  EXPECT_EQ(console.screen.cursor_column(), 4);
}

// A wrap from the bottom line continues on the last row of the text window, which scrolls; the
// part on the bottom line stays there, and editing it writes there.
TEST(LineEditor, ALineThatWrapsFromTheBottomLineKeepsItsFirstPartThere) {
  Console console;
  console.screen.place_cursor(25, 75);
  console.type({"abcdefghij" + home + "X" + end + backspace + left + "Y"});
  EXPECT_EQ(console.editor.read_line(), "XbcdefghY");
  EXPECT_EQ(console.screen.row_text(25).substr(74), "Xbcdef");
  EXPECT_EQ(console.screen.row_text(24).substr(0, 4), "ghY ");
  EXPECT_EQ(console.screen.row_text(23).substr(0, 4), "    ");  // scrolled up once, blank
  EXPECT_EQ(console.screen.cursor_row(), 24);
  EXPECT_EQ(console.screen.cursor_column(), 4);
}

TEST(LineEditor, ALineThatFillsItsRowLeavesThePendingWrap) {
  Console console;
  console.screen.place_cursor(5, 71);
  console.type({"0123456789"});
  EXPECT_EQ(console.editor.read_line(), "0123456789");
  EXPECT_EQ(console.screen.cursor_row(), 5);
  EXPECT_EQ(console.screen.cursor_column(), 81);
  console.screen.line_end();
  EXPECT_EQ(console.screen.cursor_row(), 6);
}

TEST(LineEditor, StartsOnTheNextRowFromThePendingWrap) {
  Console console;
  console.screen.place_cursor(5, 80);
  console.screen.write_character('x');
  console.type({"ab"});
  EXPECT_EQ(console.editor.read_line(), "ab");
  EXPECT_EQ(console.screen.row_text(6).substr(0, 3), "ab ");
  EXPECT_EQ(console.screen.cursor_column(), 3);
}

TEST(LineEditor, TheCursorShowsOnlyWhileWaiting) {
  Console console;
  console.screen.place_cursor(5, 1);
  console.type({"a" + ins});
  console.editor.read_line();
  // One presentation before each of the three keys; the last wait was in insert mode.
  EXPECT_EQ(console.display.presents, 3);
  EXPECT_EQ(console.display.last_cursor, platform::CursorShape::block);
  console.screen.present();
  EXPECT_EQ(console.display.last_cursor, platform::CursorShape::hidden);

  console.type({"a"});
  console.editor.read_line();
  EXPECT_EQ(console.display.last_cursor, platform::CursorShape::thin);
}

TEST(LineEditor, EachInputStartsEmptyInOverwriteMode) {
  Console console;
  console.screen.place_cursor(5, 1);
  console.type({"abc" + ins});
  console.type({"xy" + home + "Z"});
  EXPECT_EQ(console.editor.read_line(), "abc");
  EXPECT_EQ(console.editor.read_line(), "Zy");
}

TEST(LineEditor, CtrlCEndsTheRunAndReturnsNothing) {
  Console console;
  console.screen.place_cursor(5, 1);
  console.keys.type("185\x03" + enter);
  EXPECT_TRUE(testing::breaks([&] { console.editor.read_line(); }));
  console.screen.present();
  EXPECT_EQ(console.display.last_cursor, platform::CursorShape::hidden);
}

TEST(LineEditor, AnErrorWhileWaitingHidesTheCursorAndLeavesTheInput) {
  Console console;
  console.console_keys.printer.ready = false;
  console.screen.place_cursor(5, 1);
  console.keys.type("18\x10" + enter);  // Ctrl-P: the printer echo, and no printer
  try {
    console.editor.read_line();
    ADD_FAILURE() << "the input went on";
  } catch (const errors::RaisedError& error) {
    EXPECT_EQ(error.code(), errors::code::device_timeout);
  }
  console.screen.present();
  EXPECT_EQ(console.display.last_cursor, platform::CursorShape::hidden);
}

TEST(LineEditor, WhatALongerLineLeftIsBlankedOnEveryRow) {
  struct Rows {
    const char* name;
    int start_row;  // the line starts at column 75: six cells on its first row
    std::string keys;
    int first_row;  // where the line's first row is at the end, after any scroll
    std::string line;
    int position;
  };
  const std::string ten = "abcdefghij";
  const Rows rows[] = {
      {"Esc", 5, ten + esc, 5, "", 0},
      {"Ctrl-U", 5, ten + "\x15", 5, "", 0},
      {"Ctrl-End from Home", 5, ten + home + ctrl_end, 5, "", 0},
      {"Backspace back onto the first row", 5, ten + std::string(5, '\x7f'), 5, "abcde", 5},
      {"Del at the start", 5, ten + home + del + del, 5, "cdefghij", 0},
      {"Esc after the line scrolled the window", 24, ten + esc, 23, "", 0},
  };
  for (const Rows& c : rows) {
    Console console;
    console.screen.place_cursor(c.start_row, 75);
    console.type({c.keys, ""});  // a silence after the keys, so that a last Esc stands alone
    EXPECT_EQ(console.editor.read_line(), c.line) << c.name;
    const std::string shown = c.line + std::string(16, ' ');
    EXPECT_EQ(console.screen.row_text(c.first_row).substr(74), shown.substr(0, 6)) << c.name;
    EXPECT_EQ(console.screen.row_text(c.first_row + 1).substr(0, 10), shown.substr(6, 10))
        << c.name;
    const int cell = 74 + c.position;
    EXPECT_EQ(console.screen.cursor_row(), c.first_row + cell / 80) << c.name;
    EXPECT_EQ(console.screen.cursor_column(), cell % 80 + 1) << c.name;
  }
}

TEST(LineEditor, ThePrinterEchoGetsEachTypedCharacterOnce) {
  Console console;
  std::string printed;
  console.screen.set_echo([&printed](std::string_view bytes) { printed += bytes; });
  console.screen.place_cursor(5, 71);
  // The tenth character fills the row; the next ones wrap onto row 6.
  console.type({"0123456789abc"});
  EXPECT_EQ(console.editor.read_line(), "0123456789abc");
  EXPECT_EQ(printed, "0123456789abc");
}

}  // namespace
}  // namespace korvalto::console
