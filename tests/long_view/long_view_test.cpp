#include "long_view/long_view.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

#include "long_view/calendar_day.h"
#include "support/fake_platform.h"
#include "support/memory_host_files.h"
#include "support/text_lines.h"
#include "support/utf16_text.h"

namespace korvalto::long_view {
namespace {

using namespace std::string_literals;
using Operation = testing::MemoryHostFiles::Operation;
using platform::HostAnswer;
using testing::lines_of;

// The view over files in memory and a process whose standard output is an 80-column UTF-8
// terminal with NO_COLOR unset.
class LongViewTest : public ::testing::Test {
 protected:
  testing::MemoryHostFiles files;
  testing::FakeProcess process;

  // The values go in as raw lines, blanks included: the goal is the fourth and the colour flag the
  // fifth. The line of text after them is no value and must not disturb the reading. A second call
  // replaces the file.
  void configure(const std::string& goal = " 150 ", const std::string& colour_flag = " 1 ") {
    files.put("KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n" + goal + "\r\n" + colour_flag +
                                  "\r\nYou may change this file using an ASCII Editor.\r\n");
  }
  void journal(const std::string& lines) { files.put("KORVALTO.CSV", "date,weight\r\n" + lines); }
  ViewOutput show(View view = View::trend) { return long_view(view, files, process); }

  // The summary's last two lines, the weekly rate and the goal's, for a journal and a goal.
  struct SummaryCase {
    const char* name;
    std::string goal;
    std::string weigh_ins;
    std::string rate, goal_line;
  };
  void expect_summary(const SummaryCase& c) {
    SCOPED_TRACE(c.name);
    configure(c.goal);
    journal(c.weigh_ins);
    const std::vector<std::string> lines = lines_of(show().standard_output);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], c.rate);
    EXPECT_EQ(lines.back(), c.goal_line);
  }

  // A trend that falls exactly 0.5 a day from 190 over the `count` days up to the 7th of March:
  // each weight lies 5 below the day before's trend, so the trend moves 0.5 each day.
  static std::string falling_days(int count) {
    const CalendarDay first = march_7 - std::chrono::days{count - 1};
    std::string lines = iso_date(first) + ",190\r\n";
    for (int i = 1; i < count; ++i) {
      lines += iso_date(first + std::chrono::days{i}) + "," +
               std::to_string(185.5 - 0.5 * i).substr(0, 5) + "\r\n";
    }
    return lines;
  }
  static constexpr CalendarDay march_7{std::chrono::year{2027} / 3 / 7};
};

// The line names the directory looked in, and how to name the diary's; where KORVALTO_DIR
// named it, that it did.
TEST_F(LongViewTest, ADirectoryWithoutADiaryGetsOneLineAndExitCode1) {
  const struct {
    const char* name;
    std::optional<std::string> directory;
    std::optional<std::string> named;  // KORVALTO_DIR
    std::string line;
  } cases[] = {
      {"the current directory", "/home/jane", std::nullopt,
       "no diary in /home/jane (there is no KORVALTO.CFG); set KORVALTO_DIR to the diary's "
       "directory, or start korvalto there"},
      {"KORVALTO_DIR empty", "/home/jane", "",
       "no diary in /home/jane (there is no KORVALTO.CFG); set KORVALTO_DIR to the diary's "
       "directory, or start korvalto there"},
      {"named by KORVALTO_DIR", "/home/jane/diary", "diary",
       "no diary in /home/jane/diary, the directory KORVALTO_DIR names (there is no "
       "KORVALTO.CFG)"},
      {"a directory the system cannot name", std::nullopt, std::nullopt,
       "no diary in this directory (there is no KORVALTO.CFG); set KORVALTO_DIR to the diary's "
       "directory, or start korvalto there"},
      {"a name with control sequences",
       "/tmp/\x1b]0;owned\x07\xc2\x9b"
       "2J",
       std::nullopt,
       "no diary in /tmp/?]0;owned??2J (there is no KORVALTO.CFG); set KORVALTO_DIR to the "
       "diary's directory, or start korvalto there"},
  };
  files.put("KORVALTO.CSV", "date,weight\r\n2027-03-07,180\r\n");
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    process.directory = c.directory;
    process.variables.erase("KORVALTO_DIR");
    if (c.named) process.variables["KORVALTO_DIR"] = *c.named;
    for (const View view : {View::trend, View::csv}) {
      const ViewOutput output = show(view);
      EXPECT_EQ(output.standard_output, "");
      EXPECT_EQ(output.standard_error, "korvalto: " + c.line + "\n");
      EXPECT_EQ(output.exit_code, 1);
    }
  }
}

TEST_F(LongViewTest, ADiaryWithoutAnyWeightGetsOneLineAndExitCode1) {
  const struct {
    const char* name;
    std::optional<std::string> journal, history;
  } cases[] = {
      {"neither journal nor history", std::nullopt, std::nullopt},
      {"a history of its date alone", std::nullopt, "03-07-2027\r\n"},
      {"a journal of its header alone", "date,weight\r\n", "03-07-2027\r\n"},
      {"a journal of lines it cannot read", "date,weight\r\nabout 180\r\n", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // The fixture's files outlast a case, so all of them go, the configuration too, and configure
    // has to come after.
    for (const std::string& name : files.names()) files.remove(name);
    configure();
    if (c.journal) files.put("KORVALTO.CSV", *c.journal);
    if (c.history) files.put("KORVALTO.DAT", *c.history);
    for (const View view : {View::trend, View::csv}) {
      const ViewOutput output = show(view);
      EXPECT_EQ(output.standard_output, "");
      // Only the end is compared, as a note on skipped lines may stand before it when the journal
      // has a line that cannot be read.
      EXPECT_TRUE(output.standard_error.ends_with(
          "korvalto: no weight in this diary yet: neither KORVALTO.CSV nor KORVALTO.DAT holds "
          "one\n"))
          << output.standard_error;
      EXPECT_EQ(output.exit_code, 1);
    }
  }
}

TEST_F(LongViewTest, AFileThatCannotBeReadNamesItselfAndItsReason) {
  const struct {
    const char* name;
    std::string configuration;
    std::optional<std::pair<Operation, std::string>> failing;
    // Used only when failing is set; the configuration of four values fails by its text, and its
    // answer is a filler.
    HostAnswer answer;
    std::string line;
  } cases[] = {
      {"a configuration out of reach",
       "Jane\r\n 5 \r\nA\r\n 150 \r\n 1 \r\n",
       {{Operation::open_for_reading, "KORVALTO.CFG"}},
       HostAnswer::access_denied,
       "korvalto: KORVALTO.CFG: Path/File access error\n"},
      {"a configuration of four values", "Jane\r\n 5 \r\nA\r\n 150 \r\n", std::nullopt,
       HostAnswer::other, "korvalto: KORVALTO.CFG: Input past end of file\n"},
      {"a journal out of reach",
       "Jane\r\n 5 \r\nA\r\n 150 \r\n 1 \r\n",
       {{Operation::open_for_reading, "KORVALTO.CSV"}},
       HostAnswer::access_denied,
       "korvalto: KORVALTO.CSV: Path/File access error\n"},
      {"a journal on a failing disk",
       "Jane\r\n 5 \r\nA\r\n 150 \r\n 1 \r\n",
       {{Operation::read, "KORVALTO.CSV"}},
       HostAnswer::device_error,
       "korvalto: KORVALTO.CSV: Device I/O error\n"},
      {"a history out of reach",
       "Jane\r\n 5 \r\nA\r\n 150 \r\n 1 \r\n",
       {{Operation::open_for_reading, "KORVALTO.DAT"}},
       HostAnswer::sharing_violation,
       "korvalto: KORVALTO.DAT: Permission denied\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    testing::MemoryHostFiles diary;
    diary.put("KORVALTO.CFG", c.configuration);
    // One weigh-in is too few for a trend, so the history is needed as well, and a fault in it can
    // come to light.
    diary.put("KORVALTO.CSV", "date,weight\r\n2027-03-07,180\r\n");
    diary.put("KORVALTO.DAT", "03-07-2027\r\n 180 \r\n");
    if (c.failing) diary.fail(c.failing->first, c.failing->second, c.answer);
    const ViewOutput output = long_view(View::trend, diary, process);
    EXPECT_EQ(output.standard_output, "");
    EXPECT_EQ(output.standard_error, c.line);
    EXPECT_EQ(output.exit_code, 1);
  }
  // A history whose weight the diary could not read either.
  configure();
  // 1E40 is beyond the largest single, about 3.4E38. This store has no journal, so the history is
  // what the view turns to.
  files.put("KORVALTO.DAT", "03-07-2027\r\n 1E40 \r\n");
  EXPECT_EQ(show().standard_error, "korvalto: KORVALTO.DAT: Overflow\n");
}

TEST_F(LongViewTest, AMonthOfWeighInsGivesTheTrendTheRateAndTheGoalsDate) {
  configure();
  journal(falling_days(28));
  const ViewOutput output = show();
  EXPECT_EQ(output.standard_error, "");
  EXPECT_EQ(output.exit_code, 0);
  const std::vector<std::string> lines = lines_of(output.standard_output);
  ASSERT_EQ(lines.size(), 1u + 16 + 3 + 1 + 3);
  EXPECT_EQ(lines[0], "28 weigh-ins, 2027-02-08 to 2027-03-07");
  EXPECT_EQ(lines[20], "");
  EXPECT_EQ(lines[21], "Trend: 176.5 on 2027-03-07");
  EXPECT_EQ(lines[22], "Weekly rate: -3.50 a week over the last 28 days");
  // 26.5 to go at 0.5 a day: 53 days after the 7th of March.
  EXPECT_EQ(lines[23], "Goal 150: about 2027-04-29 at this rate");
}

TEST_F(LongViewTest, TheSummarySaysSoWhereThereIsNoRateOrNoDate) {
  const SummaryCase cases[] = {
      // A journal 14 days apart but for the days before the 28, none of them in the last week.
      {"a gap of three weeks", " 150 ", "2027-02-05,180\r\n2027-02-06,179\r\n2027-03-07,178\r\n",
       "Weekly rate: none yet, it needs weigh-ins a week apart in the last 28 days",
       "Goal 150: no date without a weekly rate"},
      {"a steady weight", " 150 ", "2027-02-20,180\r\n2027-03-01,180\r\n2027-03-07,180\r\n",
       "Weekly rate: 0.00 a week over the last 16 days",
       "Goal 150: no date, the trend is not moving"},
      // The trend goes from 180 to 181 in 15 days: 7/15 a week.
      {"going up", " 150 ", "2027-02-20,180\r\n2027-03-07,190\r\n",
       "Weekly rate: +0.47 a week over the last 16 days",
       "Goal 150: no date, the trend is moving away from it"},
      // From 185 to 181.5 in 15 days, past 182.
      {"past the goal", " 182 ", "2027-02-20,185\r\n2027-03-07,150\r\n",
       "Weekly rate: -1.63 a week over the last 16 days", "Goal 182: reached"},
      // Eight days, each 0.7 below the day before: the trend falls 0.07, 0.133, 0.19, ...
      // a day, to 178.39, fitted as 1.63 a week.
      {"eight days of weigh-ins", " 150 ",
       "2027-02-28,180\r\n2027-03-01,179.3\r\n2027-03-02,178.6\r\n2027-03-03,177.9\r\n"
       "2027-03-04,177.2\r\n2027-03-05,176.5\r\n2027-03-06,175.8\r\n2027-03-07,175.1\r\n",
       "Weekly rate: -1.63 a week over the last 8 days",
       "Goal 150: too early to tell (8 days of weigh-ins; it needs 14)"},
      // The weigh-in of a month and a half ago is out of the 28 days: the trend goes from 189
      // to 188.1 in the 13 days after it.
      {"a month ago, then a fortnight", " 150 ",
       "2027-01-20,190\r\n2027-02-22,180\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.48 a week over the last 14 days",
       "Goal 150: about 2028-09-08 at this rate"},
  };
  for (const SummaryCase& c : cases) expect_summary(c);
}

// The goal's date rests on the rate only once the journal's first and last weigh-ins are 14
// days apart; before, the rate is shown as ever and the goal's line counts the days of
// weigh-ins as the rate counts the days it covers.
TEST_F(LongViewTest, TheGoalsDateWaitsForWeighIns14DaysApart) {
  const SummaryCase cases[] = {
      {"13 days apart, every day", " 150 ", falling_days(14),
       "Weekly rate: -3.50 a week over the last 14 days",
       "Goal 150: too early to tell (14 days of weigh-ins; it needs 14)"},
      // 183 at 0.5 a day: 66 days to 150.
      {"14 days apart, every day", " 150 ", falling_days(15),
       "Weekly rate: -3.50 a week over the last 15 days",
       "Goal 150: about 2027-05-12 at this rate"},
      // The trend goes from 190 to 189 in 13 days: 7/13 a week.
      {"13 days apart, two weigh-ins", " 150 ", "2027-02-22,190\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.54 a week over the last 14 days",
       "Goal 150: too early to tell (14 days of weigh-ins; it needs 14)"},
      // 190 to 189 in 14 days: 39 to go at 1/14 a day is 546 days.
      {"14 days apart, two weigh-ins", " 150 ", "2027-02-21,190\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.50 a week over the last 15 days",
       "Goal 150: about 2028-09-03 at this rate"},
      // The trend 190, 189.5, 188.55, 187.695 on days 0, 1, 13 and 14: fitted as 0.1284 a day,
      // 37.695 to go is 294 days.
      {"14 days apart, a gap in the middle", " 150 ",
       "2027-02-21,190\r\n2027-02-22,185\r\n2027-03-06,180\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.90 a week over the last 15 days",
       "Goal 150: about 2027-12-26 at this rate"},
      // A week from 182 to 180: the trend has barely left its start.
      {"a week", " 165 ", "2027-02-28,182\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.20 a week over the last 8 days",
       "Goal 165: too early to tell (8 days of weigh-ins; it needs 14)"},
      {"three days, no rate yet", " 150 ", "2027-03-05,180\r\n2027-03-06,179\r\n2027-03-07,178\r\n",
       "Weekly rate: none yet, it needs weigh-ins a week apart in the last 28 days",
       "Goal 150: too early to tell (3 days of weigh-ins; it needs 14)"},
      {"a goal below the trend in a week", " 181.9 ", "2027-02-28,182\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.20 a week over the last 8 days", "Goal 181.9: reached"},
      // Days out of the rate's 28 count for the journal: its first weigh-in is 46 days back. The
      // trend goes from 189 to 188.1 in the week after: 38.1 to go is 297 days.
      {"a month ago, then a week", " 150 ",
       "2027-01-20,190\r\n2027-02-28,180\r\n2027-03-07,180\r\n",
       "Weekly rate: -0.90 a week over the last 8 days", "Goal 150: about 2027-12-29 at this rate"},
  };
  for (const SummaryCase& c : cases) expect_summary(c);
  // A single weigh-in is one day of them.
  configure();
  journal("2027-03-07,180\r\n");
  const std::vector<std::string> lines = lines_of(show().standard_output);
  ASSERT_FALSE(lines.empty());
  EXPECT_EQ(lines.back(), "Goal 150: too early to tell (1 day of weigh-ins; it needs 14)");
}

TEST_F(LongViewTest, WithFewerThanTwoWeighInsTheHistorysWeightsStandInWithoutDates) {
  configure(" 180 ");
  journal("2027-03-07,181\r\n");
  // The same four weights, as the diary writes them and with lines of nothing but blanks and
  // bytes 0 among them, which are no weights.
  const std::string written = "03-07-2027\r\n 183 \r\n 182 \r\n 182.5 \r\n 181 \r\n";
  for (const std::string& history :
       {written, "03-07-2027\r\n 183 \r\n\0\r\n 182 \r\n 182.5 \r\n \t\0\r\n 181 \r\n\0"s,
        written + std::string(1000, '\0'), testing::saved_as_utf16(written)}) {
    SCOPED_TRACE(::testing::PrintToString(history));
    files.put("KORVALTO.DAT", history);
    const std::vector<std::string> lines = lines_of(show().standard_output);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], "The history's 4 weights, oldest first, without dates");
    // The four places at columns 0, 24, 48 and 72 of the plot's 73.
    EXPECT_EQ(lines[18], "       1" + std::string(23, ' ') + "2" + std::string(23, ' ') + "3" +
                             std::string(23, ' ') + "4");
    // 183, 182.9, 182.86, 182.674
    EXPECT_EQ(lines[21], "Trend: 182.7 after the history's 4 weights");
    EXPECT_EQ(lines[22], "Weekly rate: none, the history's weights have no dates");
    EXPECT_EQ(lines[23], "Goal 180: no date without a weekly rate");
  }

  // Without a history, the one weigh-in of the journal.
  files.remove("KORVALTO.DAT");
  const std::vector<std::string> alone = lines_of(show().standard_output);
  ASSERT_FALSE(alone.empty());
  EXPECT_EQ(alone[0], "1 weigh-in, 2027-03-07");
}

// A first run writes the present weight once into the journal and five times into the
// history: that is one weigh-in, and no trend yet.
TEST_F(LongViewTest, AFirstRunsHistoryIsTheJournalsOneWeighIn) {
  // Both histories end in the journal's own 181.5. Five equal weights count as that one weigh-in,
  // while 185, 183 and 181.5 are a series and take the place of the journal.
  const struct {
    const char* name;
    std::optional<std::string> history;
    std::string first_line, trend_line;
  } cases[] = {
      {"a new diary's first run",
       "03-07-2027\r\n 181.5 \r\n 181.5 \r\n 181.5 \r\n 181.5 \r\n 181.5 \r\n",
       "1 weigh-in, 2027-03-07", "Trend: none yet, it starts with the second weigh-in"},
      {"no history", std::nullopt, "1 weigh-in, 2027-03-07",
       "Trend: none yet, it starts with the second weigh-in"},
      // The old history's date was no date, so the journal has the present weight alone. The
      // trend: 185, 184.8, 184.47.
      {"a first run that carried an old history over",
       "03-07-2027\r\n 185 \r\n 183 \r\n 181.5 \r\n",
       "The history's 3 weights, oldest first, without dates",
       "Trend: 184.5 after the history's 3 weights"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files.names()) files.remove(name);
    configure();
    journal("2027-03-07,181.5\r\n");
    if (c.history) files.put("KORVALTO.DAT", *c.history);
    const ViewOutput output = show();
    EXPECT_EQ(output.exit_code, 0);
    const std::vector<std::string> lines = lines_of(output.standard_output);
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[21], c.trend_line);
    // The csv view stays with the journal whatever the history holds, and the first trend is the
    // first weight itself.
    EXPECT_EQ(show(View::csv).standard_output, "date,weight,trend\r\n2027-03-07,181.5,181.50\r\n");
  }
}

TEST_F(LongViewTest, ColourOnlyOnATerminalWithoutNoColorAndWithTheColourFlag) {
  const struct {
    const char* name;
    bool terminal;
    std::optional<std::string> no_color;
    std::string colour_flag;
    bool colour;
  } cases[] = {
      {"all for colour", true, std::nullopt, " 1 ", true},
      {"any colour flag but 0", true, std::nullopt, "-2 ", true},
      {"standard output redirected", false, std::nullopt, " 1 ", false},
      {"NO_COLOR set", true, "1", " 1 ", false},
      {"NO_COLOR set empty", true, "", " 1 ", false},
      {"a monochrome diary", true, std::nullopt, " 0 ", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    configure(" 150 ", c.colour_flag);
    journal(falling_days(28));
    process.output_console = c.terminal;
    process.variables.clear();
    if (c.no_color) process.variables["NO_COLOR"] = *c.no_color;
    const std::string shown = show().standard_output;
    EXPECT_EQ(shown.find("\x1b[33m") != std::string::npos, c.colour);
    EXPECT_EQ(shown.find('\x1b') != std::string::npos, c.colour);
  }
}

TEST_F(LongViewTest, TheChartIsAsWideAsTheTerminalInTheLocalesCharacters) {
  configure();
  journal(falling_days(28));
  for (const int columns : {80, 132}) {
    for (const bool utf8 : {true, false}) {
      SCOPED_TRACE(std::to_string(columns) + (utf8 ? " UTF-8" : " ASCII"));
      process.output_columns = columns;
      process.utf8_locale = utf8;
      const std::string shown = show().standard_output;
      const std::vector<std::string> lines = lines_of(shown);
      ASSERT_GT(lines.size(), 17u);
      const std::string& axis = lines[17];
      std::size_t width = 0;
      for (const char c : axis) width += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
      EXPECT_EQ(width, static_cast<std::size_t>(columns)) << axis;
      EXPECT_EQ(axis.find("\u2514") != std::string::npos, utf8) << axis;
      bool only_ascii = true;
      for (const char c : shown) only_ascii = only_ascii && static_cast<unsigned char>(c) < 0x80;
      EXPECT_EQ(only_ascii, !utf8);
    }
  }
}

TEST_F(LongViewTest, LinesPassedOverAreCountedInANote) {
  configure();
  // The text in the middle and the unfinished last line are the two skipped ones, so the range in
  // the heading ends on 2027-03-07.
  journal("2027-03-01,185\r\nweighed at the gym\r\n2027-03-07,183\r\n2027-03-08,18");
  const ViewOutput output = show();
  EXPECT_EQ(output.standard_error,
            "korvalto: KORVALTO.CSV: 2 lines skipped (no date and weight, or unfinished)\n");
  EXPECT_EQ(output.exit_code, 0);
  EXPECT_TRUE(output.standard_output.starts_with("2 weigh-ins, 2027-03-01 to 2027-03-07\n"));
  journal("2027-03-01,185\r\n2027-03-07,183\r\n2027-03-08,18");
  EXPECT_EQ(show(View::csv).standard_error,
            "korvalto: KORVALTO.CSV: 1 line skipped (no date and weight, or unfinished)\n");
}

TEST_F(LongViewTest, TheCsvIsTheJournalWithItsTrend) {
  configure();
  // Out of order, a date twice, a gap of several days, line feeds alone.
  files.put("KORVALTO.CSV",
            "date,weight\n2027-03-02,190\n2027-03-01,180\n2027-03-09,190\n2027-03-02,190.5\n");
  // In date order, with the later 190.5 for the doubled day, the trend is 180, then 180 + 10.5 /
  // 10 = 181.05, then 181.05 + 8.95 / 10 = 181.945. The gap of seven days counts as one step.
  const ViewOutput output = show(View::csv);
  EXPECT_EQ(output.standard_output,
            "date,weight,trend\r\n"
            "2027-03-01,180,180.00\r\n"
            "2027-03-02,190.5,181.05\r\n"
            "2027-03-09,190,181.95\r\n");
  EXPECT_EQ(output.standard_error, "");
  EXPECT_EQ(output.exit_code, 0);

  // A journal with no weigh-in yet beside a history that has weights: the header alone.
  journal("");
  files.put("KORVALTO.DAT", "03-07-2027\r\n 180 \r\n");
  // The history's weights have no dates and cannot become lines of the csv. The diary does hold a
  // weight, though, so the exit code is 0; with none in either file it is 1.
  const ViewOutput empty = show(View::csv);
  EXPECT_EQ(empty.standard_output, "date,weight,trend\r\n");
  EXPECT_EQ(empty.standard_error,
            "korvalto: KORVALTO.CSV holds no weigh-in yet: it starts with the next one\n");
  EXPECT_EQ(empty.exit_code, 0);
}

TEST_F(LongViewTest, NothingIsWritten) {
  configure();
  journal(falling_days(28));
  files.put("KORVALTO.DAT", "03-07-2027\r\n 176 \r\n");
  const std::vector<std::string> names = files.names();
  const std::optional<std::string> journal_bytes = files.bytes("KORVALTO.CSV");
  show(View::trend);
  show(View::csv);
  EXPECT_EQ(files.names(), names);
  EXPECT_EQ(files.bytes("KORVALTO.CSV"), journal_bytes);
  for (const std::string& name : names) EXPECT_TRUE(files.write_sizes(name).empty()) << name;
  EXPECT_EQ(files.pending_writers(), 0);
}

}  // namespace
}  // namespace korvalto::long_view
