/*
 * Runs the demo program one scene at a time and compares what a user would see with literal
 * expected values. With a pseudo-terminal, a PtySession starts the program on construction and
 * feeds its output to an emulator as the test waits, so cells, cursor and pen are read after
 * wait_for_exit or wait_for_text. The keys tests also type or send a signal while the program
 * runs. The last group runs the same scenes with no terminal and compares the standard output text
 * instead.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "e2e/detached_run.h"
#include "e2e/pty_session.h"

namespace korvalto::e2e {
namespace {

// The scene name is the demo's first argument, looked up in its map; a name the map lacks ends the
// run with exit code 2 and nothing drawn.
PtyOptions demo(const std::string& scene) {
  PtyOptions options;
  options.program = KORVALTO_SCREEN_DEMO_PATH;
  options.arguments = {scene};
  return options;
}

// Takes a string rather than a char because a glyph such as ═ is several bytes in UTF-8, which
// std::string(count, char) cannot repeat.
std::string repeated(const std::string& glyph, int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += glyph;
  return text;
}

// The glyph the main frame at 2, 78, 2, 19 puts in a cell.
std::string main_frame_glyph(int row, int column) {
  const bool side = column == 2 || column == 78;
  const bool edge = row == 2 || row == 19;
  if (row == 2 && column == 2) return "╔";
  if (row == 2 && column == 78) return "╗";
  if (row == 19 && column == 2) return "╚";
  if (row == 19 && column == 78) return "╝";
  // The strict bounds keep the edge inside the corners: row 2, column 79 is on an edge row and
  // still falls through to a space.
  if (edge && column > 2 && column < 78) return "═";
  if (side && row > 2 && row < 19) return "║";
  return " ";
}

// Call this after the output is read to its end: cursor and pen are the emulator's state, which
// lags behind the program until then. The three mode flags are the ones the keys scene turns off
// while it waits.
void expect_terminal_given_back(const PtySession& session) {
  EXPECT_TRUE(session.cursor_visible());
  EXPECT_EQ(session.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
  EXPECT_TRUE(session.pen_is_default());
  const termios modes = session.modes();
  EXPECT_TRUE(modes.c_lflag & ICANON);
  EXPECT_TRUE(modes.c_lflag & ECHO);
  EXPECT_TRUE(modes.c_lflag & ISIG);
}

// The main frame at 2, 78, 2, 19 after a clear in 14 on 1: its glyphs, and yellow on blue in
// every cell, the bottom line included.
void expect_main_frame(const PtySession& session) {
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      const ScreenCell cell = session.cell(row, column);
      // An ASSERT returns from this helper at the first wrong cell, so a spoilt screen gives one
      // message instead of thousands; the calling test goes on.
      ASSERT_EQ(cell.glyph, main_frame_glyph(row, column)) << row << "," << column;
      ASSERT_EQ(cell.foreground, 14) << row << "," << column;
      ASSERT_EQ(cell.background, 1) << row << "," << column;
      ASSERT_FALSE(cell.blink) << row << "," << column;
    }
  }
}

TEST(ScreenOnTerminal, FrameAfterClearShowsItsGlyphsYellowOnBlueInEveryCell) {
  PtySession session(demo("frame"));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  expect_main_frame(session);
}

TEST(ScreenOnTerminal, ATerminalLeftNonBlockingStillGetsEveryByte) {
  PtyOptions options = demo("repaint");
  options.nonblocking_terminal = true;
  PtySession session(options);
  // Nothing is read for a while, so the terminal's buffer fills and writes cannot go at once.
  std::this_thread::sleep_for(std::chrono::milliseconds(700));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // The scene paints 40 passes of 80 x 24 cells, 76,800 glyphs of three UTF-8 bytes each, so the
  // bound is passed with room to spare when the passes are really written.
  EXPECT_GT(session.bytes_written(), 100000u);
  // The frame is drawn after all the passes, so bytes lost on the way would show here as leftover
  // or misplaced cells.
  expect_main_frame(session);
}

TEST(ScreenOnTerminal, PcColoursBrightColoursAndBlink) {
  PtySession session(demo("colours"));
  ASSERT_TRUE(session.wait_for_exit());
  for (int background = 0; background <= 7; ++background) {
    for (int foreground = 0; foreground <= 15; ++foreground) {
      // The scene's layout: 14 on 1 is at row 2, column 15.
      const ScreenCell cell = session.cell(background + 1, foreground + 1);
      EXPECT_EQ(cell.foreground, foreground) << foreground << " on " << background;
      EXPECT_EQ(cell.background, background) << foreground << " on " << background;
      EXPECT_FALSE(cell.blink) << foreground << " on " << background;
      // Foregrounds 8 to 15 must arrive as colours of their own, not as a dark colour made bold.
      EXPECT_FALSE(cell.bold) << foreground << " on " << background;
    }
  }
  // A foreground above 15 is the colour 16 lower, blinking: 30 - 16 = 14 and 31 - 16 = 15.
  // Background 12 loses its 8 and leaves 4, and the plain foreground 7 ends the blinking.
  const struct {
    int column;
    int foreground, background;
    bool blink;
  } cases[] = {
      {1, 14, 1, true},  // 30 on 1: blinking yellow on blue
      {2, 15, 1, true},  // 31 alone: blinking bright white on the blue in force
      {3, 7, 4, false},  // background 12 shows as 4
  };
  for (const auto& c : cases) {
    const ScreenCell cell = session.cell(10, c.column);
    EXPECT_EQ(cell.foreground, c.foreground) << c.column;
    EXPECT_EQ(cell.background, c.background) << c.column;
    EXPECT_EQ(cell.blink, c.blink) << c.column;
  }
}

TEST(ScreenOnTerminal, TerminalIsUsableAfterTheRun) {
  // The scroll scene confines scrolling to the text window and ends in 7 on 4.
  PtySession session(demo("scroll"));
  ASSERT_TRUE(session.wait_for_exit());
  expect_terminal_given_back(session);
  // No scroll region is left behind: line feeds reach the bottom line and scroll the whole
  // screen, as they do for the shell.
  session.feed(repeated("\r\n", 30) + "prompt$");
  // Thirty line feeds are more than the 25 rows, so the cursor ends on the bottom line wherever it
  // started. With a scroll region of rows 1 to 24 still set it would stop at row 24.
  EXPECT_EQ(session.cursor_row(), 25);
  EXPECT_EQ(session.row_text(25), "prompt$");
}

TEST(ScreenOnTerminal, CrashStillGivesTheTerminalBack) {
  PtySession session(demo("crash"));
  ASSERT_TRUE(session.wait_for_exit());
  // Giving the terminal back must not swallow the crash: the parent still sees the signal, not an
  // exit code.
  EXPECT_EQ(session.exit_signal(), SIGABRT);
  // The scene presents the frame before it aborts, and the restoring leaves that picture in place.
  EXPECT_EQ(session.cell(2, 2).glyph, "╔");
  expect_terminal_given_back(session);
}

TEST(ScreenOnTerminal, HostileNameShowsAsGlyphsAndChangesNothingElse) {
  PtyOptions options = demo("name");
  options.shell_output = "$ earlier output\r\n$ korvalto\r\n";
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.row_text(1), "$ earlier output");
  EXPECT_EQ(session.row_text(2), "$ korvalto");
  // The name holds control sequences in both forms, ESC and the single bytes 9B, 9C and 9D. Each
  // control byte shows as its PC glyph: ← for ESC, ¢, £ and ¥ for the others.
  EXPECT_EQ(session.row_text(3), "Hello ←[2J←]0;OWNED←\\¢2J¥0;OWNED£!");
  EXPECT_EQ(session.title_changes(), 0);
}

TEST(ScreenOnTerminal, PrintsWhereTheShellLeftTheCursorOnTheBottomLine) {
  PtyOptions options = demo("name");
  options.shell_output = "$ first" + repeated("\r\n", 24) + "$ ";
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  // The text window scrolled once at the start and once for the line end after the name; the
  // bottom line stayed where it was.
  EXPECT_EQ(session.row_text(22), "");
  // The shell's "$ " left the cursor in column 3, and the program keeps that column, hence the two
  // leading spaces.
  EXPECT_EQ(session.row_text(23), "  Hello ←[2J←]0;OWNED←\\¢2J¥0;OWNED£!") << session.screen_text();
  EXPECT_EQ(session.row_text(24), "");
  EXPECT_EQ(session.row_text(25), "$");
  EXPECT_EQ(session.cursor_row(), 24);
}

TEST(ScreenOnTerminal, TerminalThatDoesNotAnswerGetsTheTextAboveTheBottomLine) {
  PtyOptions options = demo("name");
  options.shell_output = "$ korvalto\r\n";
  options.answer_requests = false;
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  // The shell left the cursor on row 2, which the program cannot learn here. The name goes on row
  // 24 and its line end scrolls it to row 23.
  EXPECT_EQ(session.row_text(23), "Hello ←[2J←]0;OWNED←\\¢2J¥0;OWNED£!");
}

TEST(ScreenOnTerminal, InputFromAFileStillFindsTheCursorOnTheTerminal) {
  PtyOptions options = demo("name");
  options.shell_output = "$ korvalto < keys\r\n";
  options.standard_input_file = "/dev/null";
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  // Row 2 is where the shell's line left the cursor, so the position report was read from the
  // terminal although standard input is /dev/null.
  EXPECT_EQ(session.row_text(2), "Hello ←[2J←]0;OWNED←\\¢2J¥0;OWNED£!");
}

TEST(ScreenOnTerminal, LocaleWithoutUtf8GetsAsciiStandIns) {
  PtyOptions options = demo("frame");
  options.environment = {{"LC_ALL", "C"}};
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  // One blank column, a corner, 75 edge cells for columns 3 to 77, and the other corner in column
  // 78.
  EXPECT_EQ(session.row_text(2), " +" + std::string(75, '-') + "+");
  EXPECT_EQ(session.row_text(3), " |" + std::string(75, ' ') + "|");
  EXPECT_EQ(session.cell(25, 80).background, 1);
}

TEST(ScreenOnTerminal, NoScreenOperationWritesNothing) {
  PtySession session(demo("none"));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // Even a request for the cursor position would count here, so opening and closing the terminal
  // must not send one unasked.
  EXPECT_EQ(session.bytes_written(), 0u);
  const termios modes = session.modes();
  EXPECT_TRUE(modes.c_lflag & ICANON);
}

TEST(ScreenOnTerminal, ScrollMovesTheTextWindowOnlyAndPaintsTheNewRows) {
  PtySession session(demo("scroll"));
  ASSERT_TRUE(session.wait_for_exit());
  for (int row = 1; row <= 22; ++row) {
    EXPECT_EQ(session.row_text(row), "line " + std::to_string(row + 2));
  }
  EXPECT_EQ(session.row_text(23), "");
  EXPECT_EQ(session.row_text(24), "after");
  EXPECT_EQ(session.row_text(25), "bottom line");
  for (int column = 1; column <= 80; ++column) {
    ASSERT_EQ(session.cell(23, column).background, 4) << column;  // blanked in 7 on 4
    ASSERT_EQ(session.cell(25, column).background, 0) << column;
  }
}

TEST(ScreenOnTerminal, KeysArriveRawWithTheCursorShownWhileWaiting) {
  PtySession session(demo("keys"));
  ASSERT_TRUE(session.wait_for_text("keys:"));
  // The text can show before the bytes for the cursor are read and before the program has changed
  // the modes, so read on a little before checking them.
  session.pump(std::chrono::milliseconds(100));
  EXPECT_TRUE(session.cursor_visible());
  EXPECT_EQ(session.cursor_shape(), VTERM_PROP_CURSORSHAPE_BAR_LEFT);
  EXPECT_FALSE(session.modes().c_lflag & (ICANON | ECHO | ISIG));
  // With ISIG off, Ctrl-C reaches the program as byte 3 instead of raising SIGINT.
  session.type("\x03");
  session.press_character('a');
  session.press(VTERM_KEY_BACKSPACE);
  session.type("\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // Each number is printed with a space on both sides, which makes two between neighbours;
  // row_text drops the last one.
  EXPECT_EQ(session.row_text(1), "keys: 3  97  127");
  expect_terminal_given_back(session);  // the bar cursor is the terminal's default shape again
}

TEST(ScreenOnTerminal, KeysTypedAheadAreKept) {
  PtySession session(demo("keys"));
  // These keys may arrive while the terminal is still in canonical mode; a mode change that
  // discards pending input would lose them.
  session.type("xy");
  ASSERT_TRUE(session.wait_for_text("keys:"));
  session.type("\r");
  ASSERT_TRUE(session.wait_for_exit());
  // The whole screen is searched because the terminal may echo "xy" before echo is turned off,
  // which moves the text.
  EXPECT_NE(session.screen_text().find("keys: 120  121"), std::string::npos)
      << session.screen_text();
}

TEST(ScreenOnTerminal, SignalEndsTheKeyWaitAtOnce) {
  PtySession session(demo("keys"));
  ASSERT_TRUE(session.wait_for_text("keys:"));
  session.send_signal(SIGTERM);
  ASSERT_TRUE(session.wait_for_exit(std::chrono::milliseconds(3000)));
  // The signal is reported by the key read and the scene runs to its end, so this is a normal exit
  // rather than a death by SIGTERM.
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(1), "keys:signal");
}

TEST(ScreenOnTerminal, BeepIsTheBellOfTheTerminal) {
  PtySession session(demo("beep"));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.bells(), 1);
}

TEST(ScreenOnTerminal, RedirectedOutputLeavesTheScreenOnTheControllingTerminal) {
  // The process id in the name keeps test processes running side by side from sharing the file.
  const auto record = std::filesystem::temp_directory_path() /
                      ("korvalto-e2e-" + std::to_string(::getpid()) + ".out");
  PtyOptions options = demo("frame");
  options.standard_output_file = record.string();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.cell(19, 78).glyph, "╝");
  EXPECT_EQ(session.cell(25, 80).background, 1);
  // The file is there but empty: the frame went to the controlling terminal and none of it to
  // standard output.
  EXPECT_EQ(std::filesystem::file_size(record), 0u);
  std::filesystem::remove(record);
}

ChildSetup detached_demo(const std::string& scene) {
  ChildSetup setup;
  setup.program = KORVALTO_SCREEN_DEMO_PATH;
  setup.arguments = {scene};
  return setup;
}

TEST(ScreenWithoutTerminal, FinalScreenIsWrittenAsPlainText) {
  const DetachedResult result = run_detached(detached_demo("frame"));
  EXPECT_EQ(result.exit.code, 0);
  std::istringstream lines(result.standard_output);
  std::string line;
  std::vector<std::string> rows;
  while (std::getline(lines, line)) rows.push_back(line);
  // The text stops at the frame's bottom row, leaving out blank rows 20 to 25, while blank row 1
  // is kept as an empty line. Index n is therefore screen row n + 1.
  ASSERT_EQ(rows.size(), 19u);
  EXPECT_EQ(rows[0], "");
  EXPECT_EQ(rows[1], " ╔" + repeated("═", 75) + "╗");
  EXPECT_EQ(rows[2], " ║" + std::string(75, ' ') + "║");
  EXPECT_EQ(rows[18], " ╚" + repeated("═", 75) + "╝");
}

TEST(ScreenWithoutTerminal, TheBeepIsDropped) {
  const DetachedResult result = run_detached(detached_demo("beep"));
  EXPECT_EQ(result.exit.code, 0);
  // The line end is a plain line feed, and no bell byte follows it.
  EXPECT_EQ(result.standard_output, "beep\n");
}

TEST(ScreenWithoutTerminal, NoScreenOperationWritesNothing) {
  const DetachedResult result = run_detached(detached_demo("none"));
  EXPECT_EQ(result.exit.code, 0);
  EXPECT_EQ(result.standard_output, "");
}

}  // namespace
}  // namespace korvalto::e2e
