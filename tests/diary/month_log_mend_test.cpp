// The month log follows the history, on the in-memory platform. A run cut short on the first of
// a month after the new history took its place and before the month log took the new line
// (--again above all, whose month log then holds the weight it undid) leaves a month log of
// the history's own date with a weight other than the history's last; the next start writes it
// again, without a trace on the screen. Every other month log is left as it is, and none is
// made.
#include <functional>

#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

using platform::HostAnswer;
using Operation = testing::MemoryHostFiles::Operation;

class MonthLogMendTest : public DayTest {
 protected:
  // The 1st of April weighed 1820, then again 182, the run cut short before the month log.
  const std::string history_of_the_first = "04-01-2027\r\n 180 \r\n 183 \r\n 182 \r\n";
  const std::string backup_of_the_first = "03-31-2027\r\n 180 \r\n 183 \r\n";
  const std::string mistyped_line = "04-01-2027     1820 \r\n";
  const std::string right_line = "04-01-2027     182 \r\n";

  // Jane's diary with `history`, the backup of the day before the 1st and `month_log` (none
  // for nothing), every other file gone.
  void diary_of(const std::string& history_text, const std::optional<std::string>& month_log) {
    for (const std::string& name : files.names()) files.remove(name);
    files.clear_failures();
    configure_jane();
    history(history_text);
    files.put("KORVALT2.DAT", backup_of_the_first);
    if (month_log) files.put("KORVAYR.DAT", *month_log);
    process.standard_output.clear();
    process.standard_error.clear();
  }
  int run_on(const platform::Date& date, Start start) {
    clock.date = date;
    diary.emplace(platform, start);
    return diary->run();
  }
};

// Whichever the next start is, it writes the month's line of the history again: the silent
// start of the 1st (nothing shown, nothing else written), the weigh-in of the 2nd, --again on
// the 1st.
TEST_F(MonthLogMendTest, TheNextStartWritesTheMonthsLineOfTheHistoryAgain) {
  const struct {
    const char* what;
    platform::Date date;
    Start start;
    const char* typed;
  } next_starts[] = {
      {"the silent start of the 1st", {2027, 4, 1}, Start::day, ""},
      {"the weigh-in of the 2nd", {2027, 4, 2}, Start::day, "181\r"},
      {"--again on the 1st", {2027, 4, 1}, Start::again, "182\r"},
  };
  for (const auto& next : next_starts) {
    SCOPED_TRACE(next.what);
    diary_of(history_of_the_first, mistyped_line);
    Files expected = all_files();
    expected["KORVAYR.DAT"] = right_line;
    const int opens = display.opens;
    keys.type(next.typed);
    EXPECT_EQ(run_on(next.date, next.start), 0);
    EXPECT_EQ(files.bytes("KORVAYR.DAT"), right_line);
    EXPECT_EQ(files.pending_writers(), 0);
    EXPECT_EQ(process.standard_error, "");
    if (*next.typed == '\0') {
      EXPECT_EQ(display.opens, opens);
      EXPECT_EQ(process.standard_output, "");
      EXPECT_EQ(all_files(), expected);
    }
  }
}

// A month log that is not of the history's date with another weight stays as it is, byte for
// byte, at a silent start and at a weigh-in alike; where there is none, none is made; and
// nothing of it shows or stops the day, not even a month log that cannot be read or written.
TEST_F(MonthLogMendTest, EveryOtherMonthLogIsLeftAsItIs) {
  std::string forty_three_weights = "04-01-2027\r\n";
  for (int i = 0; i < 43; ++i) forty_three_weights += " 180 \r\n";
  const struct {
    const char* what;
    std::string history;
    std::optional<std::string> month_log;
    std::function<void()> arrange;
  } cases[] = {
      {"a month log in step", history_of_the_first, right_line, [] {}},
      {"an older month's line", history_of_the_first, "03-01-2027     1820 \r\n", [] {}},
      {"none, after a first run on the 1st",
       "04-01-2027\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n", std::nullopt, [] {}},
      {"a history of the 2nd", "04-02-2027\r\n 180 \r\n 182 \r\n", mistyped_line, [] {}},
      {"the same weight in another form", history_of_the_first, "04-01-2027 1.82E+02\n", [] {}},
      {"no weight after the date", history_of_the_first, "04-01-2027\r\n", [] {}},
      {"a comma after the date", history_of_the_first, "04-01-2027,1820\r\n", [] {}},
      {"the date in another form", history_of_the_first, "4-1-2027     1820 \r\n", [] {}},
      {"a weight beyond a single", history_of_the_first, "04-01-2027     1E99 \r\n", [] {}},
      {"an empty month log", history_of_the_first, "", [] {}},
      {"a history without weights", "04-01-2027\r\n", mistyped_line, [] {}},
      {"a history of 43 weights", forty_three_weights, mistyped_line, [] {}},
      {"a month log that cannot be read", history_of_the_first, mistyped_line,
       [this] {
         files.fail(Operation::open_for_reading, "KORVAYR.DAT", HostAnswer::access_denied);
       }},
      {"a month log that cannot be written", history_of_the_first, mistyped_line,
       [this] { files.fail(Operation::commit, "KORVAYR.DAT", HostAnswer::disk_full); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const int day_of_the_history = c.history.starts_with("04-02") ? 2 : 1;
    for (const bool next_day : {false, true}) {
      SCOPED_TRACE(next_day ? "the weigh-in of the next day" : "the silent start of its day");
      diary_of(c.history, c.month_log);
      c.arrange();
      const Files before = all_files();
      const int opens = display.opens;
      if (next_day) keys.type("181\r");
      const int exit_code = run_on({2027, 4, day_of_the_history + (next_day ? 1 : 0)}, Start::day);
      EXPECT_EQ(files.bytes("KORVAYR.DAT"), c.month_log);
      EXPECT_EQ(files.pending_writers(), 0);
      if (next_day) continue;
      EXPECT_EQ(exit_code, 0);
      EXPECT_EQ(display.opens, opens);
      EXPECT_EQ(process.standard_output, "");
      EXPECT_EQ(process.standard_error, "");
      EXPECT_EQ(all_files(), before);
    }
  }
}

}  // namespace
}  // namespace korvalto::diary
