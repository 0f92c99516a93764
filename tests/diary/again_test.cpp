// korvalto --again on the in-memory platform: a mistyped weigh-in made again leaves the files
// of a day weighed right at once; where there is nothing to undo, one line and nothing else.
#include <functional>

#include "diary/day_fixture.h"
#include "long_view/journal.h"

namespace korvalto::diary {
namespace {

using namespace std::string_literals;
using platform::HostAnswer;
using Operation = testing::MemoryHostFiles::Operation;

class AgainTest : public DayTest {
 protected:
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 183 \r\n";
  const std::string old_backup = "03-05-2027\r\n 180 \r\n";
  // The history once 1820 was typed today in place of 182.
  const std::string mistyped_today = std::string(today) + "\r\n 180 \r\n 183 \r\n 1820 \r\n";

  void SetUp() override {
    DayTest::SetUp();
    weighed_yesterday();
  }
  // Jane's diary last weighed yesterday, every other file gone.
  void weighed_yesterday() {
    for (const std::string& name : files.names()) files.remove(name);
    configure_jane();
    history(old_history);
    files.put("KORVALT2.DAT", old_backup);
  }
  int run_again() {
    diary.emplace(platform, Start::again);
    return diary->run();
  }
  // The journal's weight of the day `iso_date`, -1 for none.
  float journal_weight_of(const std::string& iso_date) const {
    const long_view::JournalReading journal =
        long_view::read_journal(files.bytes("KORVALTO.CSV").value_or(""));
    const long_view::WeighIn* weigh_in = journal.on(long_view::day_of_iso_date(iso_date).value());
    return weigh_in == nullptr ? -1 : weigh_in->weight;
  }
};

// The history, the backup and the month log end as if 182 had been typed at once; the journal
// holds 1820 and then 182, and its reader takes 182. The 1st of April has its month log.
TEST_F(AgainTest, AMistypedWeightMadeAgainLeavesTheFilesOfADayWeighedRight) {
  const struct {
    platform::Date date;
    std::string date_text;
    std::string iso_date;
  } cases[] = {{{2027, 3, 7}, today, "2027-03-07"}, {{2027, 4, 1}, "04-01-2027", "2027-04-01"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date_text);
    clock.date = c.date;
    weighed_yesterday();
    keys.type("182\r");
    ASSERT_EQ(run(), 0);
    Files weighed_right = all_files();
    weighed_right.erase("KORVALTO.CSV");

    weighed_yesterday();
    keys.type("1820\r");
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(files.bytes("KORVALTO.DAT"), c.date_text + "\r\n 180 \r\n 183 \r\n 1820 \r\n");
    keys.type("182\r");
    EXPECT_EQ(run_again(), 0);
    EXPECT_EQ(process.standard_error, "");
    Files weighed_again = all_files();
    const std::string journal = weighed_again["KORVALTO.CSV"];
    weighed_again.erase("KORVALTO.CSV");
    EXPECT_EQ(weighed_again, weighed_right);
    EXPECT_EQ(files.bytes("KORVAYR.DAT").has_value(), c.date.day == 1);
    EXPECT_EQ(journal, "date,weight\r\n2027-03-06,183\r\n" + c.iso_date + ",1820\r\n" + c.iso_date +
                           ",182\r\n");
    EXPECT_EQ(journal_weight_of(c.iso_date), 182);
    // The report compares 182 with the last stored weight, 183: a loss.
    EXPECT_EQ(text_at(7, 28, 49), "Todays weight is  182");
    EXPECT_EQ(text_at(17, 31, 51), "That's great Dovik!");
  }
}

// Twice in a row: each new weigh-in replaces the one before, on the history of yesterday.
TEST_F(AgainTest, WeighingInAgainTwiceKeepsYesterdaysHistoryAsTheBackup) {
  keys.type("1820\r");
  ASSERT_EQ(run(), 0);
  for (const char* weight : {"18.2", "182"}) {
    SCOPED_TRACE(weight);
    keys.type(std::string(weight) + "\r");
    EXPECT_EQ(run_again(), 0);
    EXPECT_EQ(files.bytes("KORVALTO.DAT"),
              std::string(today) + "\r\n 180 \r\n 183 \r\n " + weight + " \r\n");
    EXPECT_EQ(files.bytes("KORVALT2.DAT"), old_history);
  }
  EXPECT_EQ(journal_weight_of("2027-03-07"), 182);
  // A plain start that day stays silent.
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(display.opens, 3);
}

// --again started before midnight and the weight typed after it: the weigh-in made again is the
// undone day's. The history, the backup and the month log are those of 182 typed that day at
// once (the 31st's leaves the month log alone, the 1st's gives it the 1st's line), the journal's
// latest line of that day is 182 and it has none of the day after, whose start then weighs in.
TEST_F(AgainTest, AWeighInMadeAgainAfterMidnightIsTheUndoneDays) {
  const struct {
    platform::Date undone;
    const char* undone_text;
    const char* undone_iso;
    const char* day_before_text;
    const char* day_before_iso;
    platform::Date day_after;
    const char* day_after_text;
  } cases[] = {
      {{2027, 1, 5},
       "01-05-2027",
       "2027-01-05",
       "01-04-2027",
       "2027-01-04",
       {2027, 1, 6},
       "01-06-2027"},
      {{2027, 1, 31},
       "01-31-2027",
       "2027-01-31",
       "01-30-2027",
       "2027-01-30",
       {2027, 2, 1},
       "02-01-2027"},
      {{2027, 2, 1},
       "02-01-2027",
       "2027-02-01",
       "01-31-2027",
       "2027-01-31",
       {2027, 2, 2},
       "02-02-2027"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.undone_text);
    const auto weighed_the_day_before = [&] {
      for (const std::string& name : files.names()) files.remove(name);
      configure_jane();
      history(std::string(c.day_before_text) + "\r\n 180 \r\n 183 \r\n");
      files.put("KORVALT2.DAT", "12-20-2026\r\n 180 \r\n");
      files.put("KORVAYR.DAT", "01-01-2027     185 \r\n");
    };
    clock.date = c.undone;
    weighed_the_day_before();
    keys.type("182\r");
    ASSERT_EQ(run(), 0);
    Files weighed_right = all_files();
    weighed_right.erase("KORVALTO.CSV");

    weighed_the_day_before();
    keys.type("1820\r");
    ASSERT_EQ(run(), 0);
    // Midnight passes while the prompt waits.
    const std::function<void()> on_wait = keys.on_wait;
    keys.on_wait = [&] {
      on_wait();
      clock.date = c.day_after;
    };
    keys.type("182\r");
    EXPECT_EQ(run_again(), 0);
    keys.on_wait = on_wait;
    ASSERT_EQ(clock.date.day, c.day_after.day);  // the prompt waited
    EXPECT_EQ(process.standard_error, "");
    Files weighed_again = all_files();
    const std::string journal = weighed_again["KORVALTO.CSV"];
    weighed_again.erase("KORVALTO.CSV");
    EXPECT_EQ(weighed_again, weighed_right);
    EXPECT_EQ(journal, "date,weight\r\n" + std::string(c.day_before_iso) + ",183\r\n" +
                           c.undone_iso + ",1820\r\n" + c.undone_iso + ",182\r\n");

    keys.type("181\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(text_at(7, 28, 49), "Todays weight is  181");
    EXPECT_EQ(files.bytes("KORVALTO.DAT"),
              std::string(c.day_after_text) + "\r\n 180 \r\n 183 \r\n 182 \r\n 181 \r\n");
  }
}

// The backup is read as the day reads a history: 42 weights and the blank lines an editor
// leaves after them (blanks and bytes 0) are a backup that a day can weigh in on, so it is put
// back.
TEST_F(AgainTest, ABackupOfFortyTwoWeightsAndBlankLinesIsPutBack) {
  for (const std::string& blank_lines :
       {"\r\n  \r\n"s, "\0\r\n \t\0\r\n\0"s, std::string(1000, '\0')}) {
    SCOPED_TRACE(::testing::PrintToString(blank_lines));
    std::string full_backup = "03-05-2027\r\n";
    for (int i = 0; i < 42; ++i) full_backup += " 180 \r\n";
    full_backup += blank_lines;
    files.put("KORVALT2.DAT", full_backup);
    history(std::string(today) + "\r\n 180 \r\n 1820 \r\n");
    keys.type("182\r");
    EXPECT_EQ(run_again(), 0);
    EXPECT_EQ(process.standard_error, "");
    EXPECT_EQ(files.bytes("KORVALT2.DAT"), full_backup);
    EXPECT_EQ(text_at(7, 28, 49), "Todays weight is  182");
  }
}

// Nothing to undo: one line on standard error, exit code 1, the terminal never opened, not a
// file changed.
TEST_F(AgainTest, WithNothingToUndoTheRunSaysWhyAndTouchesNothing) {
  const std::string by_hand = "; change today's weight by hand in KORVALTO.DAT and KORVALTO.CSV";
  const std::string not_an_earlier_day =
      "cannot weigh in again: KORVALT2.DAT is not the history of an earlier day (after a first "
      "run today's weight is the first run's own)" +
      by_hand;
  std::string long_backup = "03-05-2027\r\n";
  for (int i = 0; i < 43; ++i) long_backup += " 180 \r\n";
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string line;
  } cases[] = {
      {"not weighed in today", [] {},
       "today's weight is not in yet: start korvalto without --again to weigh in"},
      {"no backup", [&] { history(mistyped_today), files.remove("KORVALT2.DAT"); },
       "cannot weigh in again: there is no KORVALT2.DAT, the history before today's" + by_hand},
      {"after a first run today",
       [&] {
         history(std::string(today) + "\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n");
         files.put("KORVALT2.DAT", std::string(today) + "\r\n");
       },
       not_an_earlier_day},
      {"a backup of a later day",
       [&] { history(mistyped_today), files.put("KORVALT2.DAT", "03-08-2027\r\n 180 \r\n"); },
       not_an_earlier_day},
      {"a backup that is no date",
       [&] { history(mistyped_today), files.put("KORVALT2.DAT", "yesterday\r\n 180 \r\n"); },
       not_an_earlier_day},
      {"a backup that cannot be read",
       [&] {
         history(mistyped_today);
         files.fail(Operation::open_for_reading, "KORVALT2.DAT", HostAnswer::access_denied);
       },
       "cannot weigh in again: KORVALT2.DAT, the history before today's, cannot be read "
       "(Path/File access error)" +
           by_hand},
      {"a backup of 43 weights",
       [&] { history(mistyped_today), files.put("KORVALT2.DAT", long_backup); },
       "cannot weigh in again: KORVALT2.DAT, the history before today's, cannot be read "
       "(Subscript out of range)" +
           by_hand},
      {"no diary",
       [&] {
         for (const std::string& name : files.names()) files.remove(name);
       },
       "no diary in /home/jane/diary (there is no KORVALTO.CFG); set KORVALTO_DIR to the "
       "diary's directory, or start korvalto there"},
      {"a history without its configuration",
       [&] { history(mistyped_today), files.remove("KORVALTO.CFG"); },
       "no diary in /home/jane/diary (there is no KORVALTO.CFG); set KORVALTO_DIR to the "
       "diary's directory, or start korvalto there"},
      {"a configuration of four values",
       [&] { history(mistyped_today), configure("Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n"); },
       "cannot weigh in again: KORVALTO.CFG cannot be read (Input past end of file)"},
      {"no history", [&] { files.remove("KORVALTO.DAT"); },
       "cannot weigh in again: KORVALTO.DAT cannot be read (File not found)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    weighed_yesterday();
    files.clear_failures();
    c.arrange();
    process.standard_error.clear();
    const Files before = all_files();
    const int opens = display.opens;
    EXPECT_EQ(run_again(), 1);
    EXPECT_EQ(process.standard_error, "korvalto: " + c.line + "\n");
    EXPECT_EQ(display.opens, opens);
    EXPECT_EQ(all_files(), before);
    EXPECT_EQ(files.pending_writers(), 0);
  }
}

// Another run has the diary: the line of any start, and exit code 0.
TEST_F(AgainTest, ALockedDiaryGetsTheLineOfAnyStart) {
  history(mistyped_today);
  files.set_lock_answer(platform::DirectoryLock::in_use);
  const Files before = all_files();
  EXPECT_EQ(run_again(), 0);
  EXPECT_EQ(process.standard_error, diary_in_use_text);
  EXPECT_EQ(display.opens, 0);
  EXPECT_EQ(all_files(), before);
}

// The backup that cannot take the history's place leaves both as they were.
TEST_F(AgainTest, ABackupThatCannotBePutBackLeavesBothFiles) {
  for (const HostAnswer answer : {HostAnswer::disk_full, HostAnswer::write_protected}) {
    SCOPED_TRACE(static_cast<int>(answer));
    weighed_yesterday();
    history(mistyped_today);
    files.clear_failures();
    files.fail(Operation::copy_over_in_one_step, "KORVALT2.DAT", answer);
    process.standard_error.clear();
    const Files before = all_files();
    EXPECT_EQ(run_again(), 1);
    EXPECT_EQ(process.standard_error,
              "korvalto: cannot weigh in again: KORVALT2.DAT cannot be put back as KORVALTO.DAT (" +
                  std::string(answer == HostAnswer::disk_full ? "Disk full" : "Permission denied") +
                  "); both are as they were\n");
    EXPECT_EQ(all_files(), before);
  }
}

// A read-only history is not replaced.
TEST_F(AgainTest, AReadOnlyHistoryIsNotReplaced) {
  history(mistyped_today);
  files.make_read_only("KORVALTO.DAT");
  const Files before = all_files();
  EXPECT_EQ(run_again(), 1);
  EXPECT_EQ(process.standard_error,
            "korvalto: cannot weigh in again: KORVALT2.DAT cannot be put back as KORVALTO.DAT "
            "(Path/File access error); both are as they were\n");
  EXPECT_EQ(all_files(), before);
}

// A terminal too small for the day's screens is found before the backup is put back.
TEST_F(AgainTest, ATerminalTooSmallLeavesTodaysHistory) {
  history(mistyped_today);
  display.start = {77, 25, 1, 1};
  const Files before = all_files();
  EXPECT_EQ(run_again(), 1);
  EXPECT_TRUE(process.standard_error.starts_with("korvalto: this terminal is 77x25"))
      << process.standard_error;
  EXPECT_EQ(all_files(), before);
}

}  // namespace
}  // namespace korvalto::diary
