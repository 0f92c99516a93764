// The journal of weigh-ins (KORVALTO.CSV) as a day and a first run leave it, beside the
// diary's own files, which it changes in nothing.
#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

using Operation = testing::MemoryHostFiles::Operation;
using platform::HostAnswer;

class JournalDayTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
    files.put("KORVALT2.DAT", "03-05-2027\r\n");
  }
  std::optional<std::string> journal() const { return files.bytes("KORVALTO.CSV"); }
};

TEST_F(JournalDayTest, AnExistingDiarysJournalStartsWithTheDayBefore) {
  history(std::string(yesterday) + "\r\n 181 \r\n 180 \r\n");
  keys.type("179.5\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n");
}

TEST_F(JournalDayTest, EachDayAddsItsLine) {
  history(std::string(yesterday) + "\r\n 180 \r\n");
  files.put("KORVALTO.CSV", "date,weight\r\n2027-03-06,180\r\n");
  keys.type("179\r");
  EXPECT_EQ(run(), 0);
  // A run that ends after midnight is dated as its history is: by the date the write-back took.
  clock.date = {2027, 3, 8};
  keys.type("178.25\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-06,180\r\n2027-03-07,179\r\n2027-03-08,178.25\r\n");
  EXPECT_EQ(files.write_sizes("KORVALTO.CSV"), (std::vector<std::size_t>{16, 19}));
}

TEST_F(JournalDayTest, AHistoryWithoutAWeightGivesTheDayAlone) {
  history(std::string(yesterday) + "\r\n");
  keys.type("179\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,179\r\n");
}

// The same first of a month with no journal, with one, and with one that cannot be read or
// written: the screens, the sounds, the pauses and every other file are the same to the byte.
TEST_F(JournalDayTest, TheJournalChangesNothingOfTheDay) {
  struct Outcome {
    int exit_code;
    std::vector<platform::Cell> last_screen, screen_at_the_prompt;
    std::optional<std::string> history, backup, month_log, configuration;
    std::string standard_output, standard_error;
    std::chrono::nanoseconds paused;
    int bells;
  };
  const auto day = [this](const std::function<void()>& journal_setup) {
    for (const std::string& name : files.names()) files.remove(name);
    files.clear_failures();
    configure_jane();
    files.put("KORVALT2.DAT", "02-28-2027\r\n 182 \r\n");
    history("03-31-2027\r\n 182 \r\n 181 \r\n");
    journal_setup();
    clock.date = {2027, 4, 1};
    clock.paused = {};
    display.bells = 0;
    process.standard_output.clear();
    keys.type("179\r");
    const int exit_code = run();
    return Outcome{exit_code,
                   display.last_cells,
                   screen_at_last_wait,
                   files.bytes("KORVALTO.DAT"),
                   files.bytes("KORVALT2.DAT"),
                   files.bytes("KORVAYR.DAT"),
                   files.bytes("KORVALTO.CFG"),
                   process.standard_output,
                   process.standard_error,
                   clock.paused,
                   display.bells};
  };
  const Outcome without = day([] {});
  EXPECT_EQ(without.exit_code, 0);
  EXPECT_EQ(without.month_log, "04-01-2027     179 \r\n");
  const struct {
    const char* name;
    std::function<void()> setup;
  } journals[] = {
      {"a journal", [this] { files.put("KORVALTO.CSV", "date,weight\r\n2027-03-31,181\r\n"); }},
      {"a torn journal", [this] { files.put("KORVALTO.CSV", "date,weight\r\n2027-03-31,1"); }},
      {"a full disk",
       [this] { files.fail(Operation::append, "KORVALTO.CSV", HostAnswer::disk_full); }},
      {"a journal out of reach",
       [this] {
         files.put("KORVALTO.CSV", "date,weight\r\n");
         files.fail(Operation::open_for_reading, "KORVALTO.CSV", HostAnswer::access_denied);
       }},
      {"a read-only journal",
       [this] {
         files.put("KORVALTO.CSV", "date,weight\r\n");
         files.make_read_only("KORVALTO.CSV");
       }},
  };
  for (const auto& j : journals) {
    SCOPED_TRACE(j.name);
    const Outcome with = day(j.setup);
    EXPECT_EQ(with.exit_code, without.exit_code);
    EXPECT_EQ(with.last_screen, without.last_screen);
    EXPECT_EQ(with.screen_at_the_prompt, without.screen_at_the_prompt);
    EXPECT_EQ(with.history, without.history);
    EXPECT_EQ(with.backup, without.backup);
    EXPECT_EQ(with.month_log, without.month_log);
    EXPECT_EQ(with.configuration, without.configuration);
    EXPECT_EQ(with.standard_output, without.standard_output);
    EXPECT_EQ(with.standard_error, without.standard_error);
    EXPECT_EQ(with.paused, without.paused);
    EXPECT_EQ(with.bells, without.bells);
  }
}

// The day whose append failed comes in the next day, from the history it left.
TEST_F(JournalDayTest, AFailedAppendHealsTheNextDay) {
  history(std::string(yesterday) + "\r\n 180 \r\n");
  files.put("KORVALTO.CSV", "date,weight\r\n2027-03-06,180\r\n");
  files.fail(Operation::append, "KORVALTO.CSV", HostAnswer::disk_full);
  keys.type("179\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-06,180\r\n");
  files.clear_failures();
  clock.date = {2027, 3, 8};
  keys.type("178\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-06,180\r\n2027-03-07,179\r\n2027-03-08,178\r\n");
}

// A torn last line (a run killed in its append, a disk full in the middle of the line) is
// passed over; the next day ends it and adds the day before again.
TEST_F(JournalDayTest, ATornLastLineIsHealedTheNextDay) {
  history(std::string(yesterday) + "\r\n 180 \r\n");
  files.put("KORVALTO.CSV", "date,weight\r\n2027-03-05,181\r\n2027-03-06,18");
  keys.type("179\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(
      journal(),
      "date,weight\r\n2027-03-05,181\r\n2027-03-06,18\r\n2027-03-06,180\r\n2027-03-07,179\r\n");
}

// The write-back failed before the new history took its place: the journal gets nothing.
TEST_F(JournalDayTest, AFailedWriteBackAddsNothing) {
  for (const Operation failing : {Operation::write, Operation::commit}) {
    files.clear_failures();
    history(std::string(yesterday) + "\r\n 180 \r\n");
    files.put("KORVALTO.CSV", "date,weight\r\n2027-03-06,180\r\n");
    files.fail(failing, "KORVALTO.DAT", HostAnswer::disk_full);
    keys.type("181\r");
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(text_at(22, 1, 80), "Error number =  61");
    EXPECT_EQ(journal(), "date,weight\r\n2027-03-06,180\r\n");
    EXPECT_TRUE(files.write_sizes("KORVALTO.CSV").empty());
  }
}

// A later start on the same day ends at the gate: the journal is neither read nor written.
TEST_F(JournalDayTest, TheOnceADayGateLeavesTheJournalAlone) {
  history(std::string(today) + "\r\n 180 \r\n");
  EXPECT_EQ(run(), 0);
  const int reads_without_journal = files.read_calls();
  files.put("KORVALTO.CSV", "date,weight\r\n2027-03-07,180\r\n");
  files.fail(Operation::open_for_reading, "KORVALTO.CSV", HostAnswer::device_error);
  files.fail(Operation::append, "KORVALTO.CSV", HostAnswer::device_error);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.read_calls(), 2 * reads_without_journal);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,180\r\n");
  EXPECT_TRUE(files.write_sizes("KORVALTO.CSV").empty());
  EXPECT_EQ(display.opens, 0);
}

class JournalFirstRunTest : public DayTest {
 protected:
  void answer(const std::string& present_weight = "180") {
    keys.type("Jane\r5\rFat Albert\r150\r1\r" + present_weight + "\r");
  }
  std::optional<std::string> journal() const { return files.bytes("KORVALTO.CSV"); }
};

TEST_F(JournalFirstRunTest, TheFirstRunStartsTheJournalWithThePresentWeight) {
  answer("180.5");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,180.5\r\n");
  // The next day goes on from there.
  clock.date = {2027, 3, 8};
  keys.type("180\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,180.5\r\n2027-03-08,180\r\n");
}

// Only the configuration was missing: the old history's last weigh-in comes first, and a
// journal already there goes on.
TEST_F(JournalFirstRunTest, AnOldDiaryKeepsItsJournalAndItsLastWeighIn) {
  const struct {
    const char* name;
    std::optional<std::string> history, backup, journal;
    std::string expected;
  } cases[] = {
      {"an old history", "03-01-2027\r\n 181 \r\n 182.5 \r\n", std::nullopt, std::nullopt,
       "date,weight\r\n2027-03-01,182.5\r\n2027-03-07,180\r\n"},
      {"an old history and its journal", "03-01-2027\r\n 182.5 \r\n", std::nullopt,
       "date,weight\r\n2027-02-28,183\r\n2027-03-01,182.5\r\n",
       "date,weight\r\n2027-02-28,183\r\n2027-03-01,182.5\r\n2027-03-07,180\r\n"},
      {"a backup alone", std::nullopt, "02-28-2027\r\n 170 \r\n", std::nullopt,
       "date,weight\r\n2027-03-07,180\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files.names()) files.remove(name);
    if (c.history) history(*c.history);
    if (c.backup) files.put("KORVALT2.DAT", *c.backup);
    if (c.journal) files.put("KORVALTO.CSV", *c.journal);
    answer();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(journal(), c.expected);
  }
}

// The journal's line comes after the new history has taken its place and before the
// configuration does.
TEST_F(JournalFirstRunTest, TheJournalComesBetweenTheHistoryAndTheConfiguration) {
  files.fail(Operation::commit, "KORVALTO.DAT", HostAnswer::disk_full);
  answer();
  keys.type("x");  // the key the fatal report's prompt waits for
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(journal(), std::nullopt);
  EXPECT_EQ(files.names(), std::vector<std::string>{"KORVALT2.DAT"});

  for (const std::string& name : files.names()) files.remove(name);
  files.clear_failures();
  files.fail(Operation::commit, "KORVALTO.CFG", HostAnswer::disk_full);
  answer();
  keys.type("x");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,180\r\n");
  EXPECT_EQ(files.bytes("KORVALTO.CFG"), std::nullopt);
  // The next start asks again; the journal has the day already.
  files.clear_failures();
  answer();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(journal(), "date,weight\r\n2027-03-07,180\r\n");
}

TEST_F(JournalFirstRunTest, AFirstRunStoppedBeforeItsEndStartsNoJournal) {
  keys.type("Jane\r5\rFat Albert\r150\r1\r18\x03");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(journal(), std::nullopt);
}

}  // namespace
}  // namespace korvalto::diary
