// The long view of the built program: the journal a day and a first run leave, a kill in the
// middle of its append, and --trend and --csv over a pseudo-terminal and a file.
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/diary_fixture.h"
#include "long_view/journal.h"
#include "long_view/trend_report.h"
#include "support/text_lines.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;
using testing::lines_of;

class LongViewRun : public DiaryRun {
 protected:
  void SetUp() override {
    DiaryRun::SetUp();
    // The runs decide on colour for themselves.
    ::unsetenv("NO_COLOR");
  }

  // A run of the program with `arguments` in a terminal of `columns`, on the dated diary.
  PtyOptions view(const std::vector<std::string>& arguments, int columns = 80) const {
    PtyOptions options = diary();
    options.arguments = arguments;
    options.columns = columns;
    options.rows = 30;
    return options;
  }

  // Weighs in `weight` on the day of `faketime` and waits for the end of the run.
  void weigh_in(PtyOptions options, const std::string& weight) {
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type(weight + "\r");
    ASSERT_TRUE(session.wait_for_exit());
  }
  PtyOptions on(const char* faketime) const {
    PtyOptions options = diary();
    options.environment = {{"FAKETIME", faketime}, {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    return options;
  }

  // Thirty days of weigh-ins up to yesterday, with a gap, a date given twice and a line of
  // text, as a hand may leave them.
  void month_of_weigh_ins() {
    std::string journal = "date,weight\r\n";
    for (int day = 5; day <= 34; ++day) {
      if (day == 20 || day == 21) continue;
      const int month_day = day <= 28 ? day : day - 28;
      const std::string date = std::string(day <= 28 ? "2027-02-" : "2027-03-") +
                               (month_day < 10 ? "0" : "") + std::to_string(month_day);
      journal +=
          date + "," + std::to_string(190 - day / 3) + "." + std::to_string(day % 10) + "\r\n";
    }
    journal += "2027-02-10,1850\r\nweighed at the gym\r\n2027-02-10,187.5\r\n";
    write("KORVALTO.CSV", journal);
  }

  // The report the program should print for the journal on disk.
  std::string expected_report(const long_view::ChartStyle& style) const {
    const long_view::JournalReading journal = long_view::read_journal(read("KORVALTO.CSV"));
    return long_view::trend_report({journal.weigh_ins, {}}, 150, style);
  }
};

TEST_F(LongViewRun, ADayAddsItsWeighInAndTheDayBeforeToTheJournal) {
  jane_weighed_yesterday();
  weigh_in(diary(), "179");
  EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-03-06,180\r\n2027-03-07,179\r\n");
  weigh_in(on("@2027-03-08 07:30:00"), "178.5");
  EXPECT_EQ(read("KORVALTO.CSV"),
            "date,weight\r\n2027-03-06,180\r\n2027-03-07,179\r\n2027-03-08,178.5\r\n");
  // A later start that day passes the gate without a look at it.
  const auto before = std::filesystem::last_write_time(directory / "KORVALTO.CSV");
  PtySession again(on("@2027-03-08 09:00:00"));
  ASSERT_TRUE(again.wait_for_exit());
  EXPECT_EQ(again.bytes_written(), 0u);
  EXPECT_EQ(std::filesystem::last_write_time(directory / "KORVALTO.CSV"), before);
}

TEST_F(LongViewRun, TheFirstRunStartsTheJournalWithThePresentWeight) {
  PtySession session(diary());
  for (const auto& [prompt, answer] : std::vector<std::pair<std::string, std::string>>{
           {"Please enter name you are called.", "Jane"},
           {"wearing clothes", "5"},
           {"who you wouldn't", "Fat Albert"},
           {"Enter your GOAL weight.", "150"},
           {"Color monitor enter 1", "1"},
           {"What is your present weight?", "181.5"}}) {
    ASSERT_TRUE(session.wait_for_text(prompt));
    session.type(answer + "\r");
  }
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-03-07,181.5\r\n");
}

// A SIGKILL at any write or flush of the day, as a power cut would: the journal reads back
// whole, and the next day's run brings it up to date from the history that was left.
TEST_F(LongViewRun, AKillDuringTheAppendLeavesAWholeJournalThatTheNextDayCompletes) {
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 181 \r\n";
  const std::string journal = "date,weight\r\n2027-03-06,181\r\n";
  for (const char* moment :
       {"write:1", "write:2", "write:3", "fsync:1", "fsync:2", "fsync:3", "fsync:4"}) {
    SCOPED_TRACE(moment);
    configure_jane();
    write("KORVALT2.DAT", "03-05-2027\r\n");
    write("KORVALTO.DAT", old_history);
    write("KORVALTO.CSV", journal);
    PtyOptions options = diary();
    options.preload += std::string(":") + KORVALTO_KILL_AT_PATH;
    options.environment.emplace_back("KORVALTO_KILL_AT", moment);
    weigh_in(options, "179");
    const std::string after = read("KORVALTO.CSV");
    const bool history_is_new = read("KORVALTO.DAT").starts_with(today);
    EXPECT_TRUE(after == journal || (history_is_new && after == journal + "2027-03-07,179\r\n"))
        << after;

    weigh_in(on("@2027-03-08 08:00:00"), "178");
    EXPECT_EQ(read("KORVALTO.CSV"),
              journal + (history_is_new ? "2027-03-07,179\r\n" : "") + "2027-03-08,178\r\n");
  }
}

// The report in the terminal: as wide as it is, in its locale's characters, coloured when
// the diary's colour flag and NO_COLOR allow.
TEST_F(LongViewRun, TheTrendInATerminalComparedAsText) {
  const struct {
    const char* name;
    int columns;
    bool utf8;
    const char* colour_flag;
    bool no_color;
    bool colour;
  } cases[] = {
      {"80 columns, UTF-8, colour", 80, true, " 1 ", false, true},
      {"132 columns, UTF-8, NO_COLOR", 132, true, " 1 ", true, false},
      {"80 columns, ASCII, monochrome", 80, false, " 0 ", false, false},
      {"132 columns, ASCII, colour", 132, false, " 2 ", false, true},
  };
  month_of_weigh_ins();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    configure_jane(c.colour_flag);
    PtyOptions options = view({"--trend"}, c.columns);
    if (!c.utf8) options.environment.emplace_back("LC_ALL", "C");
    if (c.no_color) options.environment.emplace_back("NO_COLOR", "1");
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    // The note on the journal's line of text comes first, on standard error.
    EXPECT_EQ(session.row_text(1),
              "korvalto: KORVALTO.CSV: 1 line skipped (no date and weight, or unfinished)");
    const std::vector<std::string> lines = lines_of(expected_report({c.columns, c.utf8, false}));
    ASSERT_EQ(lines.size(), 24u);
    for (std::size_t i = 0; i < lines.size(); ++i) {
      EXPECT_EQ(session.row_text(static_cast<int>(i) + 2), lines[i]) << "row " << i + 2;
    }
    // The coloured cells: the trend, the weights, the goal's level.
    int coloured = 0;
    for (int row = 3; row <= 18; ++row) {
      for (int column = 1; column <= c.columns; ++column) {
        coloured += session.cell(row, column).foreground != -1;
      }
    }
    EXPECT_EQ(coloured > 0, c.colour) << coloured;
    expect_terminal_given_back(session);
  }
}

// Into a file: 80 columns and no colour, whatever the terminal; nothing of the diary changes.
TEST_F(LongViewRun, TheTrendIntoAFileIsPlainText) {
  month_of_weigh_ins();
  configure_jane();
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
  const auto names_before = names();
  const auto journal_before = read("KORVALTO.CSV");
  const auto record = directory / "calls";
  PtyOptions options = view({"--trend"}, 132);
  const auto output = directory / "trend.txt";
  options.standard_output_file = output.string();
  options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
  options.environment.emplace_back("KORVALTO_CALL_RECORD", record.string());
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("trend.txt"), expected_report({80, true, false}));
  // The journal's line of text is counted on standard error, the terminal.
  EXPECT_EQ(session.output(),
            "korvalto: KORVALTO.CSV: 1 line skipped (no date and weight, or unfinished)\r\n");
  // No signal handler, no lock, no file written: only the output is new.
  EXPECT_FALSE(std::filesystem::exists(record));
  std::filesystem::remove(output);
  EXPECT_EQ(names(), names_before);
  EXPECT_EQ(read("KORVALTO.CSV"), journal_before);
}

TEST_F(LongViewRun, TheCsvIsTheJournalWithItsTrend) {
  configure_jane();
  write("KORVALTO.CSV", "date,weight\r\n2027-03-01,180\r\n2027-03-02,190\r\n2027-03-09,190\r\n");
  PtyOptions options = view({"--csv"});
  options.standard_output_file = (directory / "trend.csv").string();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("trend.csv"),
            "date,weight,trend\r\n2027-03-01,180,180.00\r\n2027-03-02,190,181.00\r\n"
            "2027-03-09,190,181.90\r\n");
  EXPECT_EQ(session.output(), "");
}

TEST_F(LongViewRun, WhatCannotBeShownIsOneLineOnStandardErrorAndExitCode1) {
  const struct {
    const char* name;
    std::function<void()> setup;
    std::string line;
  } cases[] = {
      {"no diary", [] {}, "korvalto: no diary in this directory: there is no KORVALTO.CFG"},
      {"no weight",
       [this] {
         configure_jane();
         write("KORVALTO.DAT", std::string(today) + "\r\n");
       },
       "korvalto: no weight in this diary yet: neither KORVALTO.CSV nor KORVALTO.DAT holds one"},
      {"a journal that is a directory",
       [this] {
         configure_jane();
         std::filesystem::create_directory(directory / "KORVALTO.CSV");
       },
       "korvalto: KORVALTO.CSV: Path/File access error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
    c.setup();
    for (const char* option : {"--trend", "--csv"}) {
      PtySession session(view({option}));
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.exit_code(), 1);
      EXPECT_EQ(session.output(), c.line + "\r\n");
    }
  }
}

}  // namespace
}  // namespace korvalto::e2e
