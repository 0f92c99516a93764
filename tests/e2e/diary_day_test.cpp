#include <csignal>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(DiaryRun, ASecondStartOnTheSameDayWritesNothingAndLeavesTheFilesAlone) {
  configure_jane();
  const std::string history = std::string(today) + "\r\n 180 \r\n";
  write("KORVALTO.DAT", history);
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.bytes_written(), 0u);
  EXPECT_EQ(read("KORVALTO.DAT"), history);
  // The two entries are the configuration and the history, so the run has left neither a backup
  // nor a temporary file behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}), 2);
}

// The korvalto command passes the gate by itself: copied alone to a directory of its own, it
// still ends a second start of the day, and says so when it is left no day's program to start.
TEST_F(DiaryRun, TheCommandEndsASecondStartWithoutTheDaysProgram) {
  const std::filesystem::path alone = directory / "bin" / "korvalto";
  std::filesystem::create_directories(alone.parent_path());
  std::filesystem::copy_file(KORVALTO_PROGRAM_PATH, alone);
  configure_jane();
  PtyOptions options = diary();
  options.program = alone.string();
  for (const char* last_run : {today, yesterday}) {
    SCOPED_TRACE(last_run);
    const std::string history = std::string(last_run) + "\r\n 180 \r\n";
    write("KORVALTO.DAT", history);
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    if (last_run == today) {
      EXPECT_EQ(session.exit_code(), 0);
      EXPECT_EQ(session.bytes_written(), 0u);
    } else {
      EXPECT_EQ(session.exit_code(), 127);
      EXPECT_EQ(session.output(),
                "korvalto: cannot start the diary's program " +
                    (alone.parent_path() / "../libexec/korvalto/korvalto-day").string() +
                    ": No such file or directory\r\n");
    }
    EXPECT_EQ(read("KORVALTO.DAT"), history);
  }
  // So it does for every form the first run writes names and numbers in.
  write("KORVALTO.CFG", "\"Lee, Sam\"\r\n .5 \r\nAl \"Big\"\r\n 1.234568E+07 \r\n-1 \r\n");
  write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n");
  {
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.bytes_written(), 0u);
  }
  // On the first of a month it reads the month log as well: in step with the history, the
  // start is the command's to end; out of step with it (a run cut short between the two), it
  // is the day's program's, which writes the month log again.
  configure_jane();
  write("KORVALTO.DAT", "04-01-2027\r\n 180 \r\n 182 \r\n");
  options.environment = diary_on("2027-04-01").environment;
  for (const std::string month_line : {"04-01-2027     182 \r\n", "04-01-2027     1820 \r\n"}) {
    SCOPED_TRACE(month_line);
    write("KORVAYR.DAT", month_line);
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), month_line.find("1820") == std::string::npos ? 0 : 127)
        << session.output();
    EXPECT_EQ(read("KORVAYR.DAT"), month_line);
  }
}

// NO87's value is shown even at the gate: such a start is the day's program's.
TEST_F(DiaryRun, NO87IsShownAtTheGate) {
  configure_jane();
  write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n");
  PtyOptions options = diary();
  options.environment.emplace_back("NO87", "  No coprocessor wanted");
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // The value was set with two leading blanks and is shown without them.
  EXPECT_TRUE(session.screen_text().starts_with("No coprocessor wanted\n")) << session.output();
  // No escape byte in the raw output means that the run printed plain text and never set colours
  // or moved the cursor by a control sequence.
  EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
}

TEST_F(DiaryRun, ARunThatEndsAtTheGateInstallsNoSignalHandlerAndMakesNoPipe) {
  configure_jane();
  // The run from yesterday is the control: it proves that the recorder does see both calls, so
  // their absence from today's run means something.
  const struct {
    const char* last_run;
    bool takes_the_terminal;  // and with it the signals
  } runs[] = {{today, false}, {yesterday, true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.last_run);
    write("KORVALTO.DAT", std::string(run.last_run) + "\r\n 180 \r\n");
    const auto record = directory / "calls";
    // Both rounds use the same record file. Without the removal, calls left from an earlier round
    // could be taken for this one's.
    std::filesystem::remove(record);
    PtyOptions options = diary();
    // Entries of the preload list are separated by colons. The recorder is added behind faketime,
    // which the run still needs for its date.
    options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
    options.environment.emplace_back("KORVALTO_CALL_RECORD", record.string());
    PtySession session(options);
    if (run.takes_the_terminal) {
      // This run gets past the gate and would wait at its prompt, so it needs a weight before it
      // can end.
      ASSERT_TRUE(session.wait_for_text("? "));
      session.type("180\r");
    }
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    const std::string calls = read("calls");
    EXPECT_EQ(calls.find("sigaction") != std::string::npos, run.takes_the_terminal) << calls;
    EXPECT_EQ(calls.find("pipe") != std::string::npos, run.takes_the_terminal) << calls;
  }
}

TEST_F(DiaryRun, ANewDayGreetsInYellowOnBlueWithEveryRowBlue) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("Good Morning, Jane"));
  // The greeting arrives before the prompt. Waiting for both lets the checks below see the
  // finished screen.
  ASSERT_TRUE(session.wait_for_text("? "));
  // The 49 cells run from column 30 to 78: 18 for the greeting, 30 blanks and the frame's right
  // edge, so the name has not pushed the edge out of place.
  EXPECT_EQ(cells(session, 4, 30, 49), "Good Morning, Jane                              ║");
  EXPECT_EQ(session.cell(2, 2).glyph, "╔");
  EXPECT_EQ(session.cell(19, 78).glyph, "╝");
  EXPECT_EQ(session.cell(10, 2).glyph, "║");
  // The frame spans rows 2 to 19 and columns 2 to 78. The loop covers the whole 25 by 80 screen,
  // so the margins outside it must be blue too.
  for (int row = 1; row <= 25; ++row) {
    for (int column = 1; column <= 80; ++column) {
      ASSERT_EQ(session.cell(row, column).background, 1) << row << "," << column;
    }
  }
  EXPECT_EQ(session.cell(4, 30).foreground, 14);
  EXPECT_EQ(session.bells(), 1);
  EXPECT_EQ(session.cursor_row(), 7);
  // The question mark and its blank take columns 49 and 50, which leaves the cursor at 51.
  EXPECT_EQ(session.cursor_column(), 51);
  EXPECT_TRUE(session.cursor_visible());
}

// The name's literal is broken after \x1b and \x9b because the c and the 2 that follow are
// hexadecimal digits and would otherwise be read as part of the escape.
TEST_F(DiaryRun, ANameWithControlBytesShowsAsGlyphsAndCannotDriveTheTerminal) {
  // ESC c would reset the terminal, OSC 0 set its title, C1 CSI (0x9B) clear the screen.
  write("KORVALTO.CFG",
        "J\x1b"
        "c\x1b]0;owned\x07\x9b"
        "2J\r\n 5 \r\nFat\r\n 150 \r\n 1 \r\n");
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n");
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  // Both ESC bytes show as an arrow and 0x9B as a cent sign, while code 7 takes no cell: 14 cells
  // of greeting and 15 of name make the 29.
  EXPECT_EQ(cells(session, 4, 30, 29), "Good Morning, J←c←]0;owned¢2J");
  EXPECT_EQ(session.title_changes(), 0);
  EXPECT_EQ(session.bells(), 2);  // a code 7 printed is the beep, then the greeting's own
}

TEST_F(DiaryRun, AColourFlagOfZeroKeepsTheStartColours) {
  configure_jane(" 0 ");
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n");
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));  // the whole first screen has arrived
  EXPECT_EQ(session.cell(4, 30).foreground, 7);
  EXPECT_EQ(session.cell(4, 30).background, 0);
  // The bottom right corner lies outside the frame, so this shows that the rest of the screen was
  // not coloured either.
  EXPECT_EQ(session.cell(25, 80).background, 0);
}

TEST_F(DiaryRun, ATerminalTooSmallForTheScreensIsToldOnStandardErrorAndDrawsNothing) {
  // The first size is one column short of 78, the last has too few rows, and the middle one fails
  // on both counts.
  const struct { int columns, rows; } sizes[] = {{77, 25}, {40, 12}, {80, 15}};
  for (const auto& size : sizes) {
    const std::string name = std::to_string(size.columns) + "x" + std::to_string(size.rows);
    SCOPED_TRACE(name);
    jane_weighed_yesterday();
    const std::string history = read("KORVALTO.DAT");
    PtyOptions options = diary();
    options.columns = size.columns;
    options.rows = size.rows;
    options.shell_output = "$ korvalto\r\n";
    // Standard error goes to a file here, so anything found on the screen beyond the shell's line
    // would have been drawn by the diary.
    options.standard_error_file = (directory / "errors").string();
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(read("errors"), "korvalto: this terminal is " + name +
                                  "; the diary needs at least 78x22 (columns x rows)\n");
    // The screen's text ends every row with a line feed: the shell's line has one, and the other
    // rows, all empty, add one less than the number of rows.
    EXPECT_EQ(session.screen_text(), "$ korvalto\n" + std::string(size.rows - 1, '\n'));
    EXPECT_EQ(session.scrollback().size(), 0u);
    EXPECT_EQ(read("KORVALTO.DAT"), history);
    expect_terminal_given_back(session);
  }
}

TEST_F(DiaryRun, TheTooSmallMessageStandsWhereTheShellLeftTheCursor) {
  jane_weighed_yesterday();
  PtyOptions options = diary();
  options.columns = 60;
  options.shell_output = "$ korvalto\r\n";
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 1);
  // The message is wider than the terminal: its first 60 characters fill row 2 and end in the 7 of
  // 78x22, and the rest wraps to row 3.
  EXPECT_EQ(session.row_text(2), "korvalto: this terminal is 60x25; the diary needs at least 7");
  EXPECT_EQ(session.row_text(3), "8x22 (columns x rows)");
  // The message's own line feed moves the cursor on from row 3, so a shell prompt would start on a
  // fresh line.
  EXPECT_EQ(session.cursor_row(), 4);
  EXPECT_EQ(session.cursor_column(), 1);
}

TEST_F(DiaryRun, AWholeDayOnATerminalOfExactlyTheSmallestSize) {
  jane_weighed_yesterday();
  PtyOptions options = diary();
  options.columns = 78;
  options.rows = 22;
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  EXPECT_EQ(session.cell(2, 2).glyph, "╔");
  EXPECT_EQ(session.cell(2, 78).glyph, "╗");
  EXPECT_EQ(session.cell(19, 78).glyph, "╝");
  EXPECT_EQ(cells(session, 4, 30, 18), "Good Morning, Jane");
  // These 31 cells fill columns 18 to 48, so the question mark follows at 49, as on a wider
  // terminal.
  EXPECT_EQ(cells(session, 7, 18, 31), "add  5  pounds if not dressed. ");
  EXPECT_EQ(session.cursor_row(), 7);
  EXPECT_EQ(session.cursor_column(), 51);
  EXPECT_EQ(session.cell(22, 78).background, 1);  // the bottom line is cleared too
  session.type("181\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  181 ");
  // The distance is 181 - 150 = 31. A printed number has a blank on each side, which gives the
  // double blanks.
  EXPECT_EQ(cells(session, 13, 14, 50), "You are  31  pounds from your Goal of  150  pounds");
  EXPECT_EQ(cells(session, 16, 15, 52), " You can't keep this up or  I'll call you Fat Albert");
  EXPECT_EQ(session.cell(19, 78).glyph, "╝");
  EXPECT_EQ(session.cursor_column(), 1);
}

TEST_F(DiaryRun, TheDiaryFitsATerminalOf24Rows) {
  configure_jane();
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n");
  PtyOptions options = diary();
  options.rows = 24;
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("180\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // Had the screen scrolled by a line on the shorter terminal, this corner would stand in row 18
  // and the greeting in row 3.
  EXPECT_EQ(cells(session, 19, 78, 1), "╝");
  EXPECT_EQ(cells(session, 4, 30, 18), "Good Morning, Jane");
}

TEST_F(DiaryRun, AConfigurationWithUnixLineEndsGreetsByTheRightName) {
  // Line feeds alone have to separate the settings here. The name contains a blank, so it must be
  // read as a whole line and not as one word.
  write("KORVALTO.CFG", "Jane Smith\n5\nFat Albert\n150\n1\n");
  write("KORVALTO.DAT", std::string(yesterday) + "\n180\n");
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("Good Morning, Jane Smith"));
  EXPECT_EQ(cells(session, 4, 30, 24), "Good Morning, Jane Smith");
}

TEST_F(DiaryRun, TheWeighInIsTypedWithTheEditingKeysOfAnOrdinaryTerminal) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("175");
  // After 175 the cursor stands behind the 5. Two steps left put it on the 7, which the 8 then
  // replaces.
  session.press(VTERM_KEY_LEFT);
  session.press(VTERM_KEY_LEFT);
  session.type("8");  // overwrite: 185
  session.press(VTERM_KEY_END);
  // End goes behind the 5 and this step back onto it, so the point lands between the 8 and the 5
  // and gives 18.5.
  session.press(VTERM_KEY_LEFT);  // arrows end insert mode, so Ins comes after
  session.press(VTERM_KEY_INS);
  session.type(".");  // inserted before the 5
  session.press(VTERM_KEY_ENTER);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(cells(session, 7, 28, 23), "Todays weight is  18.5 ");
  EXPECT_EQ(session.exit_code(), 0);
}

// A numeric keypad in application mode (a program before the diary may have left it so) sends
// Esc O and a letter for each key: p to y for 0 to 9, n for the point, M for Enter. The weights
// together use every key of them; each key arrives as a write of its own.
TEST_F(DiaryRun, AWeightTypedOnTheKeypadInApplicationModeIsStoredAsTyped) {
  const auto keypad = [](char key) {
    const char letter = key == '.' ? 'n' : static_cast<char>('p' + (key - '0'));
    return std::string("\x1bO") + letter;
  };
  for (const std::string weight : {"182", "190.5", "174.36"}) {
    SCOPED_TRACE(weight);
    jane_weighed_yesterday();
    PtySession session(diary());
    ASSERT_TRUE(session.wait_for_text("? "));
    for (char key : weight) session.type(keypad(key));
    session.type("\x1bOM");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n " + weight + " \r\n");
  }
}

TEST_F(DiaryRun, KeysTypedBeforeTheDiaryStartsKeepTheirEnter) {
  const struct {
    std::string early;   // typed while the login shell still runs
    std::string echoed;  // what the terminal's own echo shows of them
    std::string later;   // typed at the diary's prompt
    std::string taken;   // today's weight as the report shows it
  } cases[] = {
      {"185\r", "185", "", "Todays weight is  185 "},
      {"19\x7f"
       "85\r",
       "185", "", "Todays weight is  185 "},  // the terminal's erase key edits the queued line
      {"18", "18", "\n5\r", "Todays weight is  185 "},  // a line feed at the prompt is Ctrl-J
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.early));
    jane_weighed_yesterday();
    // The file left by the previous case would let the shell start the diary before the early keys
    // are typed.
    std::filesystem::remove(directory / "go");
    // A login script: the shell shows its prompt and execs the diary once the file `go` exists.
    PtyOptions options = diary();
    // The word after the script becomes its $0, so the exec runs the diary. The list must be
    // filled before the next statement replaces options.program with the shell.
    options.arguments = {"-c",
                         "printf 'login$ '; while [ ! -e go ]; do sleep 0.05; done; exec \"$0\"",
                         options.program};
    options.program = "/bin/sh";
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("login$"));
    session.type(c.early);
    // The echo shows the keys went through the line discipline in the shell's modes, whose
    // ICRNL turned a carriage return into a line feed (echoed as a new line).
    const int echo_row = c.early.ends_with('\r') ? 2 : 1;
    // Both conditions are needed: the text shows that the keys were echoed, and the cursor's row
    // shows whether an Enter was taken. Only then may the diary start.
    ASSERT_TRUE(session.wait_until([&] {
      return session.row_text(1) == "login$ " + c.echoed && session.cursor_row() == echo_row;
    }));
    write("go", "");
    // Keys typed ahead in full may take the run to its report before the prompt is read back.
    if (!c.later.empty()) {
      ASSERT_TRUE(session.wait_for_text("? "));
      // In the last case the line feed does not end the entry: the 5 typed after it still joins
      // the waiting 18 to make 185.
      session.type(c.later);
    }
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(cells(session, 7, 28, 22), c.taken);
  }
}

TEST_F(DiaryRun, ABadEntryIsAskedAgainTwoRowsBelow) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("185 lbs\r");
  ASSERT_TRUE(session.wait_for_text("Redo from start"));
  // The new prompt follows the message, and waiting for its question mark would not help, since
  // the first one is still on the screen. The pause lets it arrive.
  session.pump(100ms);
  EXPECT_EQ(session.row_text(9).substr(0, 15), "Redo from start");
  EXPECT_EQ(session.row_text(10).substr(0, 2), "? ");
  EXPECT_EQ(session.cursor_row(), 10);
  EXPECT_EQ(session.cursor_column(), 3);
}

TEST_F(DiaryRun, AMissingHistoryIsReportedWhereTheShellLeftTheCursor) {
  configure_jane();
  PtyOptions options = diary();
  options.shell_output = "$ korvalto\r\n";
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 1);
  EXPECT_EQ(session.row_text(1), "$ korvalto");
  // The error stands directly under the shell's line, so the screen was not cleared before the
  // history was looked for.
  EXPECT_EQ(session.row_text(2), "Error number =  53");
  expect_terminal_given_back(session);
}

TEST_F(DiaryRun, CtrlCAtThePromptBreaksAndWaitsForAKeyWritingNothing) {
  configure_jane();
  const std::string history = std::string(yesterday) + "\r\n 180 \r\n";
  write("KORVALTO.DAT", history);
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("18\x03");
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
  EXPECT_EQ(cells(session, 7, 49, 11), "? 18*Break*");
  EXPECT_EQ(session.row_text(8).substr(0, 31), "Hit any key to return to system");
  session.pump(400ms);  // the pause before the key wait
  EXPECT_FALSE(session.exited());
  ASSERT_TRUE(session.type_until_exit("x"));
  // 130 is 128 plus 2, the number of SIGINT, the usual shell code for an interrupted command.
  EXPECT_EQ(session.exit_code(), 130);
  EXPECT_EQ(read("KORVALTO.DAT"), history);
  expect_terminal_given_back(session);
}

TEST_F(DiaryRun, SigtermAtThePromptEndsAtOnceAndGivesTheTerminalBack) {
  PtySession session(diary_of_a_past_day());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("18");
  // The signal must find a half-typed entry, so the test waits until the digits are echoed.
  ASSERT_TRUE(session.wait_for_text("? 18"));
  session.send_signal(SIGTERM);
  ASSERT_TRUE(session.wait_for_exit(2s));
  // 143 is 128 plus 15, the number of SIGTERM. Unlike Ctrl-C, this ending does not wait for a key.
  EXPECT_EQ(session.exit_code(), 143);
  EXPECT_EQ(session.screen_text().find("Hit any key"), std::string::npos);
  EXPECT_EQ(cells(session, 7, 49, 4), "? 18");
  // The shell's prompt comes on a line of its own.
  EXPECT_EQ(session.cursor_row(), 8);
  EXPECT_EQ(session.cursor_column(), 1);
  expect_terminal_given_back(session);
}

TEST_F(DiaryRun, EveryOtherEndingSignalGivesTheTerminalBackAndEndsTheRunByItself) {
  for (const int number : {SIGQUIT, SIGSEGV, SIGUSR1, SIGPIPE, SIGRTMIN}) {
    SCOPED_TRACE(number);
    PtySession session(diary_of_a_past_day());
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("18");
    ASSERT_TRUE(session.wait_for_text("? 18"));
    session.send_signal(number);
    ASSERT_TRUE(session.wait_for_exit());
    // The process must die of the signal itself, so that its parent sees the true cause. An
    // ordinary exit with 128 plus the number would not pass.
    EXPECT_EQ(session.exit_signal(), number);
    expect_terminal_given_back(session);
    EXPECT_EQ(read("KORVALTO.DAT"), past_history);
  }
}

TEST_F(DiaryRun, SigintAtThePromptIsABreak) {
  jane_weighed_yesterday();
  PtyOptions options = diary();
  // Without faketime the signal reaches the program alone, but the run then has the machine's own
  // date and not 7 March 2027.
  options.preload.clear();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("18");
  session.pump(100ms);
  session.send_signal(SIGINT);
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
  EXPECT_EQ(cells(session, 7, 49, 11), "? 18*Break*");
  session.pump(400ms);
  ASSERT_TRUE(session.type_until_exit(" "));
  EXPECT_EQ(session.exit_code(), 130);
}

TEST_F(DiaryRun, CtrlPSendsTheConsoleToTheSpoolersLpCommand) {
  jane_weighed_yesterday();
  std::filesystem::create_directory(directory / "bin");
  write("bin/lp", "#!/bin/sh\ncat > \"$(dirname \"$0\")/job\"\n");
  std::filesystem::permissions(directory / "bin/lp", std::filesystem::perms::owner_all);
  PtyOptions options = diary();
  options.environment.emplace_back("PATH", (directory / "bin").string() + ":/usr/bin:/bin");
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  // The Ctrl-P byte has a literal of its own, since the 1 of 185 would otherwise be read as
  // another digit of the escape.
  session.type(
      "\x10"
      "185\r");
  // The job is read right after the exit, so the run has to let lp finish before it ends.
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_TRUE(
      read("bin/job").starts_with("185\r\nGive me a minute to think this over, please.\r\n"));
  EXPECT_NE(read("bin/job").find("\r\nTodays weight is  185 \r\n"), std::string::npos);
}

TEST_F(DiaryRun, CtrlPWithoutASpoolerIsADeviceTimeout) {
  jane_weighed_yesterday();
  PtyOptions options = diary();
  options.environment.emplace_back("PATH", (directory / "no-such-directory").string());
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("\x10");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 1);
  // No Enter was typed: the error comes from the Ctrl-P itself and lands right behind the prompt.
  EXPECT_EQ(cells(session, 7, 49, 20), "? Error number =  24");
}

TEST_F(DiaryRun, KeysFromAPipedStandardInput) {
  jane_weighed_yesterday();
  // The first line is no number and brings the redo message and a second prompt. The second is the
  // weight, and here a line feed does end an entry.
  write("keys", "abc\n185\r\n");
  PtyOptions options = diary();
  options.standard_input_file = (directory / "keys").string();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // The report blanks the weigh-in inside the frame; what stands outside it stays.
  EXPECT_EQ(cells(session, 9, 1, 2), "Re");
  EXPECT_EQ(cells(session, 10, 1, 5), "? 185");
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

TEST_F(DiaryRun, TheEndOfAPipedStandardInputIsABreakWithoutTheKeyPrompt) {
  configure_jane();
  const std::string history = std::string(yesterday) + "\r\n 180 \r\n";
  write("KORVALTO.DAT", history);
  // The input ends without a line end, so the 18 must be dropped as an unfinished entry and not
  // taken as a weight.
  write("keys", "18");
  PtyOptions options = diary();
  options.standard_input_file = (directory / "keys").string();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 130);
  EXPECT_EQ(cells(session, 7, 49, 11), "? 18*Break*");
  // Ctrl-C at a terminal asks for a key before leaving. Here the input has ended and no key could
  // answer.
  EXPECT_EQ(session.screen_text().find("Hit any key"), std::string::npos);
  EXPECT_EQ(read("KORVALTO.DAT"), history);
}

}  // namespace
}  // namespace korvalto::e2e
