/*
 * Checks the start of a run and the conditions that end it early. A test puts the configuration
 * and history into the fixture's files and queues the keys before it calls run(), which returns
 * only when the whole run is over; screen, files, output and exit code are read afterwards. The
 * cases pin the order of the steps: NO87 goes out first, then the stored date is compared with
 * today's, and the terminal is opened and measured only when the run goes on.
 */
#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

TEST_F(DayTest, ASecondStartOnTheSameDayEndsSilently) {
  configure_jane();
  history(std::string(today) + "\r\n 180 \r\n");
  const auto files_before = files.names();

  EXPECT_EQ(run(), 0);
  EXPECT_EQ(display.opens, 0);  // the terminal is not even opened
  EXPECT_EQ(display.presents, 0);
  EXPECT_EQ(process.standard_output, "");
  EXPECT_EQ(files.names(), files_before);
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n");
  EXPECT_EQ(files.pending_writers(), 0);
}

// The two limits are inclusive and hold separately: 77x25 fails by one column and 78x21 by one
// row, while 78x22 just fits. Enough columns do not make up for too few rows, as 80x15 shows.
TEST_F(DayTest, ATerminalTooSmallForTheScreensEndsTheRunBeforeAnythingIsShown) {
  const struct {
    int columns, rows;
    bool fits;
  } cases[] = {{77, 25, false}, {40, 12, false}, {80, 15, false},
               {78, 21, false}, {78, 22, true},  {200, 60, true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.columns) + "x" + std::to_string(c.rows));
    // A fresh display drops the calls recorded for the case before; otherwise the exact list of
    // open and close below would not match.
    display = {};
    display.start = {c.columns, c.rows, 12, 1};
    process.standard_error.clear();
    configure_jane();
    const std::string history_text = std::string(yesterday) + "\r\n 180 \r\n";
    history(history_text);
    keys.type("181\r");
    if (c.fits) {
      EXPECT_EQ(run(), 0);
      EXPECT_EQ(process.standard_error, "");
      EXPECT_EQ(text_at(4, 30), "Good Morning, Jane");
      continue;
    }
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(process.standard_error, "korvalto: this terminal is " + std::to_string(c.columns) +
                                          "x" + std::to_string(c.rows) +
                                          "; the diary needs at least 78x22 (columns x rows)\n");
    // The size is judged after opening, so the terminal is closed again, with nothing drawn in
    // between.
    EXPECT_EQ(display.calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(files.bytes("KORVALTO.DAT"), history_text);
    EXPECT_EQ(files.pending_writers(), 0);
  }
}

// A display that cannot be drawn on ends the day and the first run alike, at the first screen
// operation: its reason on standard error, no key read (the break typed ahead is never seen),
// no file touched.
TEST_F(DayTest, ADisplayThatRefusesEndsTheRunBeforeAnythingIsShownOrRead) {
  // The first run comes first because it needs files without a configuration; those that the day's
  // case writes would still be there for it.
  for (const bool first_run : {true, false}) {
    SCOPED_TRACE(first_run ? "first run" : "a day");
    display = {};
    display.refusal = "this terminal cannot";
    process.standard_error.clear();
    if (!first_run) {
      configure_jane();
      history(std::string(yesterday) + "\r\n 180 \r\n");
    }
    const auto files_before = files.names();
    keys.type_ahead("\x03");
    // A break gives 130, so 1 also shows that the queued Ctrl-C was not read.
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(process.standard_error, "korvalto: this terminal cannot\n");
    EXPECT_EQ(display.calls, (std::vector<std::string>{"open", "close"}));
    EXPECT_EQ(files.names(), files_before);
    EXPECT_EQ(files.pending_writers(), 0);
  }
}

TEST_F(DayTest, TheGatePassesWithoutLookingAtATerminalTooSmall) {
  display.start = {40, 12, 1, 1};
  configure_jane();
  history(std::string(today) + "\r\n 180 \r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(display.opens, 0);
  EXPECT_EQ(process.standard_error, "");
}

// The stored date, read as an item (its quotes and the spaces around it are no part of it), is
// today's date text byte for byte or it is another day: no case folding, no trimming of tabs.
TEST_F(DayTest, OnlyTodaysDateTextByteForBytePassesTheGate) {
  const std::string date = today;
  const struct {
    std::string stored;
    bool passes;
  } cases[] = {
      {date, true},         {"  \"" + date + "\"  ", true},
      {date + "\t", false}, {"3-07-2027", false},
      {"03-07-27", false},  {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored);
    configure_jane();
    history(c.stored + "\r\n 180 \r\n");
    // A run for another day reaches the prompt and needs a weight; without keys the end of the
    // input would count as a break and give 130.
    if (!c.passes) keys.type("180\r");
    const int opens = display.opens;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(display.opens - opens, c.passes ? 0 : 1);
    EXPECT_EQ(files.bytes("KORVALTO.DAT") == c.stored + "\r\n 180 \r\n", c.passes);
  }
}

TEST_F(DayTest, ANewDayGreetsTheUserInYellowOnBlueInsideTheFrame) {
  configure_jane();
  history(std::string(yesterday) + "\r\n 180 \r\n");
  keys.type("181\r");

  run();
  EXPECT_EQ(text_at(4, 30), "Good Morning, Jane");
  // Row strings count from 0 and screen columns from 1: the corner at index 1 is in column 2, the
  // one at index 77 in column 78.
  EXPECT_EQ(row(2).substr(1, 3), "\xC9\xCD\xCD");
  EXPECT_EQ(row(19)[77], '\xBC');
  for (int r = 1; r <= 25; ++r) {
    for (int c = 1; c <= 80; ++c) ASSERT_EQ(attribute(r, c), 0x1E) << r << "," << c;
  }
  ASSERT_GE(display.calls.size(), 2u);
  EXPECT_EQ(display.calls[0], "open");
  EXPECT_EQ(display.bells, 1);  // the greeting's beep
}

// The flag is compared as a number, neither as text nor rounded: -0 equals zero and keeps 0x07,
// while .5 and -1 differ from it and give 0x1E.
TEST_F(DayTest, OnlyAColourFlagOfExactlyZeroKeepsTheStartColours) {
  struct Case {
    const char* flag;
    std::uint8_t attribute;
  } cases[] = {{" 0 ", 0x07}, {"-0", 0x07}, {" 2 ", 0x1E}, {"-1 ", 0x1E}, {" .5 ", 0x1E}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flag);
    configure_jane(c.flag);
    history(std::string(yesterday) + "\r\n");
    keys.type("180\r");
    run();
    EXPECT_EQ(attribute(25, 80), c.attribute);
    EXPECT_EQ(attribute(4, 30), c.attribute);
  }
}

TEST_F(DayTest, AConfigurationWithUnixLineEndsGreetsByTheRightName) {
  configure("Jane Smith\n 5\nFat Albert\n150\n1\n");
  history(std::string(yesterday) + "\n180\n");
  keys.type("181\r");
  run();
  EXPECT_EQ(text_at(4, 30), "Good Morning, Jane Smith");
  // The prompt is read from the screen as it stood at the last wait for a key, since the report
  // later overwrites row 7.
  EXPECT_EQ(text_at_last_wait(7, 18, 47), "add  5  pounds if not dressed.");
  EXPECT_EQ(text_at(13, 14), "You are  31  pounds from your Goal of  150  pounds.");
  // Line feeds alone are accepted on reading, but the rewrite ends its lines in CR LF.
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 181 \r\n");
}

TEST_F(DayTest, ACommaInTheNameShiftsEveryLaterItem) {
  // A comma ends an item just as a line end does, and a number also ends at a space. The five
  // reads are therefore used up by "Albert", which leaves 150 and 1 unread.
  configure("Smith, Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n");
  history(std::string(yesterday) + "\r\n");
  keys.type("180\r");
  run();
  EXPECT_EQ(state().user_name, "Smith");
  EXPECT_EQ(state().clothes_allowance, 0.0f);  // " Jane" reads as 0
  EXPECT_EQ(state().fat_person_name, "5");
  EXPECT_EQ(state().goal_weight, 0.0f);  // "Fat" ends at its space...
  EXPECT_EQ(state().colour_flag, 0.0f);  // ...and "Albert" is the colour flag: monochrome
}

TEST_F(DayTest, AMissingHistoryIsReportedWhereTheShellLeftTheCursorAndNothingIsWritten) {
  configure_jane();
  // The size, then the cursor: row 12, column 5, hence the four spaces before the message.
  display.start = {80, 25, 12, 5};
  std::string shown_during_the_wait;
  clock.on_pause = [&] { shown_during_the_wait = text_at(12, 1, 80); };
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(shown_during_the_wait, "    Error number =  53");
  EXPECT_EQ(text_at(12, 1, 80), "    Error number =  53");
  EXPECT_EQ(files.names(), std::vector<std::string>{"KORVALTO.CFG"});
  EXPECT_EQ(clock.paused, std::chrono::milliseconds(300));  // the short wait before the end
}

TEST_F(DayTest, AConfigurationEndingAfterItsFourthValueEndsWithError62) {
  configure("Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n");
  history(std::string(yesterday) + "\r\n");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(12, 1, 80), "Error number =  62");
}

TEST_F(DayTest, NO87IsShownBeforeAnythingElseEvenAtTheGate) {
  configure_jane();
  history(std::string(today) + "\r\n");
  process.variables["NO87"] = "   No coprocessor wanted";
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(process.standard_output, "No coprocessor wanted\r\n");
  EXPECT_EQ(display.opens, 0);
}

// NO87's value is outside text: its characters are shown as glyphs, as a name's are, and no
// byte of it is a control.
TEST_F(DayTest, NO87IsShownAsGlyphs) {
  configure_jane();
  history(std::string(today) + "\r\n");
  // In a UTF-8 locale a value that is valid UTF-8 is read as characters, and one without a glyph,
  // such as U+009B, becomes "?"; a lone 0x9b is not valid and is read as a code page 437 byte. In
  // other locales each glyph outside ASCII becomes "?". The literals are split before "31m"
  // because a hex escape would take in the digits 3 and 1.
  const struct {
    const char* what;
    std::string value;
    bool utf8;
    std::string shown;
  } cases[] = {
      {"a window title", "\x1b]0;pwned\x07", true,
       "\xE2\x86\x90]0;pwned\xE2\x80\xA2"},  // <- and the bullet
      {"a C1 CSI byte",
       "\x9b"
       "31m",
       true,
       "\xC2\xA2"
       "31m"},  // the cent sign, code page 437's 155
      {"UTF-8, read as a name is", "Zo\xC3\xAB \xC2\x9B", true, "Zo\xC3\xAB ?"},
      {"ASCII stand-ins where the locale is not UTF-8", "\x1b[2J\x82", false, "?[2J?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    process.standard_output.clear();
    process.variables["NO87"] = c.value;
    process.utf8_locale = c.utf8;
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(process.standard_output, c.shown + "\r\n");
  }
}

}  // namespace
}  // namespace korvalto::diary
