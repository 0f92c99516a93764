// The long view of the built program: the journal a day and a first run leave, a kill in the
// middle of its append, and --trend and --csv over a pseudo-terminal and a file.
#include <sys/stat.h>

#include <cctype>
#include <cmath>
#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "e2e/fault_fixture.h"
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

  // Answers the first run's questions as Jane, weighing `present_weight`, and waits for its end.
  void first_run(const std::string& present_weight) {
    PtySession session(diary());
    answer_up_to_the_present_weight(session);
    session.type(present_weight + "\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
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
  first_run("181.5");
  EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-03-07,181.5\r\n");
}

// Right after a first run the journal holds the present weight once and the history five
// times: the trend shows one weigh-in. A first run that carried an old history over (here
// one of today, the configuration lost after the day's weigh-in) shows the weights it kept.
TEST_F(LongViewRun, TheTrendRightAfterAFirstRun) {
  const struct {
    const char* name;
    std::optional<std::string> old_history;
    std::string first_line, trend_line, rate_line;
  } cases[] = {
      {"a new diary", std::nullopt, "1 weigh-in, 2027-03-07",
       "Trend: none yet, it starts with the second weigh-in",
       "Weekly rate: none yet, it needs weigh-ins a week apart in the last 28 days"},
      {"an old history carried over", std::string(today) + "\r\n 185 \r\n 183 \r\n",
       "The history's 3 weights, oldest first, without dates",
       "Trend: 184.5 after the history's 3 weights",
       "Weekly rate: none, the history's weights have no dates"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
    if (c.old_history) write("KORVALTO.DAT", *c.old_history);
    first_run("181.5");
    ASSERT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-03-07,181.5\r\n");
    PtyOptions options = view({"--trend"});
    options.standard_output_file = (directory / "trend.txt").string();
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.output(), "");
    const std::vector<std::string> lines = lines_of(read("trend.txt"));
    ASSERT_EQ(lines.size(), 24u);
    EXPECT_EQ(lines[0], c.first_line);
    EXPECT_EQ(lines[21], c.trend_line);
    EXPECT_EQ(lines[22], c.rate_line);
  }
}

// A SIGKILL at any write or flush of the day, as a power cut would: the journal reads back
// whole, and the next day's run brings it up to date from the history that was left. One
// moment a case, so that they run side by side.
class LongViewKilled : public LongViewRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(LongViewKilled, DuringTheAppendLeavesAWholeJournalThatTheNextDayCompletes) {
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 181 \r\n";
  const std::string journal = "date,weight\r\n2027-03-06,181\r\n";
  configure_jane();
  write("KORVALT2.DAT", "03-05-2027\r\n");
  write("KORVALTO.DAT", old_history);
  write("KORVALTO.CSV", journal);
  {
    PtySession session(killed_at(diary(), GetParam()));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_signal(), SIGKILL) << "the run never came to " << GetParam();
  }
  const std::string after = read("KORVALTO.CSV");
  const bool history_is_new = read("KORVALTO.DAT").starts_with(today);
  EXPECT_TRUE(after == journal || (history_is_new && after == journal + "2027-03-07,179\r\n"))
      << after;

  weigh_in(on("@2027-03-08 08:00:00"), "178");
  EXPECT_EQ(read("KORVALTO.CSV"),
            journal + (history_is_new ? "2027-03-07,179\r\n" : "") + "2027-03-08,178\r\n");
}

INSTANTIATE_TEST_SUITE_P(AtEveryWriteAndFlush, LongViewKilled,
                         ::testing::Values("write:1", "write:2", "fsync:1", "fsync:2", "fsync:3",
                                           "fsync:4"),
                         moment_name);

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
    // The 28 days from the 7th of February to the 6th of March.
    EXPECT_EQ(session.row_text(24), "Weekly rate: -1.78 a week over the last 28 days");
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

// A week into a new diary, from 182 to 180: the rate as ever, and no date for the goal yet.
TEST_F(LongViewRun, AWeeksJournalIsTooEarlyForTheGoalsDate) {
  write("KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n 165 \r\n 1 \r\n");
  write("KORVALTO.CSV", "date,weight\r\n2027-02-28,182\r\n2027-03-07,180\r\n");
  PtySession session(view({"--trend"}));
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(1), "2 weigh-ins, 2027-02-28 to 2027-03-07");
  // The trend goes from 182 to 181.8 in the week.
  EXPECT_EQ(session.row_text(22), "Trend: 181.8 on 2027-03-07");
  EXPECT_EQ(session.row_text(23), "Weekly rate: -0.20 a week over the last 8 days");
  EXPECT_EQ(session.row_text(24), "Goal 165: too early to tell (8 days of weigh-ins; it needs 14)");
  EXPECT_EQ(session.row_text(25), "");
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

// A journal of a gigabyte, nearly all of it one line of zeros (a sparse file), under an
// address space far smaller than the file: the day reads the journal's end alone and appends
// its line, --trend and --csv read it a block at a time. The sanitizers' run-time reserves
// more address space than any such limit, so their build runs without one.
TEST_F(LongViewRun, AJournalOfAGigabyteIsReadInBoundedMemory) {
  constexpr std::uintmax_t gigabyte = std::uintmax_t{1} << 30;
#ifdef KORVALTO_SANITIZED
  constexpr std::uint64_t limit = 0;
#else
  constexpr std::uint64_t limit = std::uint64_t{64} << 20;
#endif
  constexpr std::chrono::seconds reading_a_gigabyte{120};  // a sanitized build on a busy machine
  jane_weighed_yesterday();
  const std::string head = "date,weight\r\n2027-03-01,180\r\n2027-03-02,190\r\n";
  const std::string end = "\r\n2027-03-05,190\r\n2027-03-06,170\r\n";
  const auto journal = directory / "KORVALTO.CSV";
  write("KORVALTO.CSV", head);
  std::filesystem::resize_file(journal, gigabyte);
  std::ofstream(journal, std::ios::binary | std::ios::app) << end;
  const std::uintmax_t size = std::filesystem::file_size(journal);
  // The bytes of the journal from `offset` on, `count` of them.
  const auto bytes_at = [&](std::uintmax_t offset, std::size_t count) {
    std::ifstream in(journal, std::ios::binary);
    in.seekg(static_cast<std::streamoff>(offset));
    std::string bytes(count, '\0');
    in.read(bytes.data(), static_cast<std::streamsize>(count));
    bytes.resize(static_cast<std::size_t>(in.gcount()));
    return bytes;
  };

  PtyOptions day = diary();
  day.address_space_limit = limit;
  PtySession session(day);
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("179\r");
  ASSERT_TRUE(session.wait_for_exit(reading_a_gigabyte));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.screen_text().find("Error number"), std::string::npos) << session.screen_text();
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 179 \r\n");
  // The day before stands among the last lines: only the day is added.
  const std::string added = "2027-03-07,179\r\n";
  ASSERT_EQ(std::filesystem::file_size(journal), size + added.size());
  EXPECT_EQ(bytes_at(0, head.size()), head);
  EXPECT_EQ(bytes_at(size - end.size(), end.size() + added.size() + 1), end + added);

  const long_view::JournalReading small =
      long_view::read_journal(head + "a line in place of the zeros" + end + added);
  ASSERT_EQ(small.weigh_ins.size(), 5u);
  for (const char* option : {"--trend", "--csv"}) {
    SCOPED_TRACE(option);
    PtyOptions options = view({option});
    options.address_space_limit = limit;
    options.standard_output_file = (directory / "view.txt").string();
    PtySession shown(options);
    ASSERT_TRUE(shown.wait_for_exit(reading_a_gigabyte));
    EXPECT_EQ(shown.exit_code(), 0);
    // The zeros are one line, passed over.
    EXPECT_EQ(shown.output(),
              "korvalto: KORVALTO.CSV: 1 line skipped (no date and weight, or unfinished)\r\n");
    const std::string text = read("view.txt");
    if (std::string_view(option) == "--trend") {
      EXPECT_TRUE(text.starts_with("5 weigh-ins, 2027-03-01 to 2027-03-07\n")) << text;
      EXPECT_EQ(text, long_view::trend_report({small.weigh_ins, {}}, 150, {80, true, false}));
    } else {
      EXPECT_EQ(text,
                "date,weight,trend\r\n2027-03-01,180,180.00\r\n2027-03-02,190,181.00\r\n"
                "2027-03-05,190,181.90\r\n2027-03-06,170,180.71\r\n2027-03-07,179,180.54\r\n");
    }
  }
}

// Weights at the ends of what a single holds, huge, tiny and beside ordinary ones, in the
// journal, in the history and as the goal: the axis has four labels, numbers that fall from the
// top down, and the chart is as wide as the terminal; each weight is a point or a mark at the
// edge; no "nan" or "inf" anywhere.
TEST_F(LongViewRun, TheTrendOfWeightsAtTheEndsOfASingleHasASaneAxis) {
  const struct {
    const char* name;
    std::string journal;  // its lines after the header
    std::string history;  // empty: none
    const char* goal;
    int points;  // the weights inside the chart
    int beyond;  // the weights marked at its edge
  } cases[] = {
      {"3.4e38 and -3.4e38", "2027-03-05,3.4e38\r\n2027-03-06,-3.4e38\r\n", "", " 150 ", 1, 1},
      {"the largest single twice", "2027-03-05,3.4028235e38\r\n2027-03-06,3.4028235e38\r\n", "",
       " 150 ", 2, 0},
      {"the largest negative single twice",
       "2027-03-05,-3.4028235e38\r\n2027-03-06,-3.4028235e38\r\n", "", " 150 ", 2, 0},
      {"huge weights a few percent apart", "2027-03-05,3.0e38\r\n2027-03-06,3.2e38\r\n", "",
       " 150 ", 2, 0},
      {"one weigh-in of the largest single", "2027-03-06,3.4028235e38\r\n", "", " 150 ", 1, 0},
      {"denormals", "2027-03-05,1e-45\r\n2027-03-06,1.1754942e-38\r\n2027-03-07,0\r\n", "", " 150 ",
       3, 0},
      {"ordinary weights beside the largest of both signs",
       "2027-03-02,180\r\n2027-03-03,3.4028235e38\r\n2027-03-04,181\r\n"
       "2027-03-05,-3.4028235e38\r\n2027-03-06,182\r\n",
       "", " 150 ", 3, 2},
      {"the history's weights at the ends of a single", "",
       std::string(today) + "\r\n 3.402823E+38 \r\n-3.402823E+38 \r\n 1E-45 \r\n", " 150 ", 1, 2},
      {"a goal of the largest single", "2027-03-05,180\r\n2027-03-06,181\r\n", "", " 3.402823E+38 ",
       2, 0},
  };
  for (const auto& c : cases) {
    for (const int columns : {40, 80}) {
      SCOPED_TRACE(std::string(c.name) + ", " + std::to_string(columns) + " columns");
      for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
      write("KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n" + std::string(c.goal) + "\r\n 1 \r\n");
      write("KORVALTO.CSV", "date,weight\r\n" + c.journal);
      if (!c.history.empty()) write("KORVALTO.DAT", c.history);
      // Room for the report's longer lines, which wrap at 40 columns.
      PtyOptions options = view({"--trend"}, columns);
      options.rows = 50;
      PtySession session(options);
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.exit_code(), 0);
      std::string output = session.output();
      for (char& ch : output) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
      EXPECT_EQ(output.find("nan"), std::string::npos) << session.output();
      EXPECT_EQ(output.find("inf"), std::string::npos) << session.output();

      // The chart's 16 rows stand right above its axis line.
      int axis = 1;
      while (axis <= options.rows && session.row_text(axis).find("\u2514") == std::string::npos) {
        ++axis;
      }
      ASSERT_LE(axis, options.rows) << session.screen_text();
      ASSERT_GT(axis, 16) << session.screen_text();
      std::vector<double> labels;
      int points = 0;
      int beyond = 0;
      for (int row = axis - 16; row < axis; ++row) {
        const std::string text = session.row_text(row);
        const std::size_t tick = text.find(" \u2524");
        if (tick != std::string::npos) {
          const std::size_t start = text.find_first_not_of(' ');
          const std::string label = text.substr(start, tick - start);
          char* end = nullptr;
          labels.push_back(std::strtod(label.c_str(), &end));
          EXPECT_EQ(*end, '\0') << "a label that is no number: " << label;
          EXPECT_TRUE(std::isfinite(labels.back())) << label;
        }
        for (int column = 1; column <= columns; ++column) {
          const std::string glyph = session.cell(row, column).glyph;
          points += glyph == "\u2022";
          beyond += glyph == "\u25b2" || glyph == "\u25bc";
        }
      }
      ASSERT_EQ(labels.size(), 4u) << session.screen_text();
      for (std::size_t i = 1; i < labels.size(); ++i) {
        EXPECT_LT(labels[i], labels[i - 1]) << session.screen_text();
      }
      EXPECT_EQ(points, c.points) << session.screen_text();
      EXPECT_EQ(beyond, c.beyond) << session.screen_text();
      // The axis line reaches the last column, a tick or a line there.
      EXPECT_NE(session.cell(axis, columns).glyph, " ") << session.screen_text();
    }
  }
}

TEST_F(LongViewRun, WhatCannotBeShownIsOneLineOnStandardErrorAndExitCode1) {
  const struct {
    const char* name;
    std::function<void()> setup;
    std::string line;
  } cases[] = {
      {"no diary", [] {},
       "korvalto: no diary in " + std::filesystem::canonical(directory).string() +
           " (there is no KORVALTO.CFG); set KORVALTO_DIR to the diary's directory, or start "
           "korvalto there"},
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
