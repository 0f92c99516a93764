// korvalto --again, the built program in a pseudo-terminal: a mistyped weigh-in made again
// leaves the files of a day weighed right at once, byte for byte; where there is nothing to
// undo, one line on standard error and nothing else; a kill at any moment loses no history.
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <ostream>
#include <string>
#include <vector>

#include "diary/diary.h"
#include "e2e/fault_fixture.h"
#include "long_view/journal.h"

namespace korvalto::e2e {
namespace {

class AgainRun : public FaultRun {
 protected:
  static constexpr std::size_t npos = std::string::npos;
  // Jane's diary last weighed at 183 the day before; the backup of the day before that.
  const std::string weighed_before = std::string(yesterday) + "\r\n 180 \r\n 183 \r\n";
  const std::string backup_before = "03-05-2027\r\n 180 \r\n";

  // The diary as it was before today's weigh-in, every other file gone (after a run the
  // backup may be a second name of the history: new files, not that one).
  void weighed_yesterday() {
    for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
    configure_jane();
    write("KORVALTO.DAT", weighed_before);
    write("KORVALT2.DAT", backup_before);
  }

  // The diary on `date` ("2027-03-07") with `arguments`.
  PtyOptions on(const std::string& date, std::vector<std::string> arguments = {}) const {
    return on_at(date, "08:00:00", std::move(arguments));
  }
  // The same at `time` of `date` ("23:59:57"), its clock running on from there.
  PtyOptions on_at(const std::string& date, const std::string& time,
                   std::vector<std::string> arguments) const {
    PtyOptions options = diary_on(date, time);
    options.arguments = std::move(arguments);
    return options;
  }
  // A day's run with `options`: `weight` typed at the prompt, to its end.
  static void weigh(PtySession& session, const std::string& weight) {
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type(weight + "\r");
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
  }
  // What `korvalto --trend` or `korvalto --csv` (`option`) prints into a file on `date`.
  std::string printed_on(const std::string& date, const std::string& option) {
    PtyOptions options = on(date, {option});
    options.standard_output_file = (directory / "printed.txt").string();
    PtySession session(options);
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
    const std::string printed = read("printed.txt");
    std::filesystem::remove(directory / "printed.txt");
    return printed;
  }
  // The journal's weight of the day `iso_date`; -1 for none.
  float journal_weight_of(const std::string& iso_date) const {
    const long_view::JournalReading journal = long_view::read_journal(read("KORVALTO.CSV"));
    const long_view::WeighIn* weigh_in = journal.on(long_view::day_of_iso_date(iso_date).value());
    return weigh_in == nullptr ? -1 : weigh_in->weight;
  }
};

// 1820 typed for 182, then --again with 182: the report is that of 182 against the last stored
// weight, the history, the backup and on the 1st the month log are those of a day weighed 182
// at once, the journal's reader and --trend take 182.
TEST_F(AgainRun, AMistypedWeightMadeAgainIsAsIfItHadNeverBeen) {
  const struct {
    const char* date;
    bool month_log;
  } cases[] = {{"2027-03-07", false}, {"2027-04-01", true}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.date);
    weighed_yesterday();
    {
      PtySession direct(on(c.date));
      weigh(direct, "182");
    }
    Files weighed_right = all_files();
    weighed_right.erase("KORVALTO.CSV");
    const std::string trend_right = printed_on(c.date, "--trend");
    EXPECT_EQ(weighed_right.count("KORVAYR.DAT"), c.month_log ? 1u : 0u);

    weighed_yesterday();
    {
      PtySession mistyped(on(c.date));
      weigh(mistyped, "1820");
    }
    ASSERT_TRUE(read("KORVALTO.DAT").ends_with(" 183 \r\n 1820 \r\n"));
    PtySession again(on(c.date, {"--again"}));
    ASSERT_TRUE(again.wait_for_text("Good Morning, Jane"));
    weigh(again, "182");
    EXPECT_EQ(cells(again, 7, 28, 22), "Todays weight is  182 ");
    EXPECT_EQ(cells(again, 10, 18, 40), "Highest weight in last 30 days was  183 ");
    EXPECT_EQ(cells(again, 17, 31, 19), "That's great Dovik!");

    Files weighed_again = all_files();
    weighed_again.erase("KORVALTO.CSV");
    EXPECT_EQ(weighed_again, weighed_right);
    EXPECT_EQ(journal_weight_of(c.date), 182);
    EXPECT_EQ(printed_on(c.date, "--trend"), trend_right);
    expect_no_temporaries();
  }
}

// --again twice: each time the weigh-in before is replaced, on the history of the day before.
TEST_F(AgainRun, AgainTwiceInARow) {
  weighed_yesterday();
  {
    PtySession mistyped(diary());
    weigh(mistyped, "1820");
  }
  for (const char* weight : {"18.2", "182"}) {
    SCOPED_TRACE(weight);
    PtyOptions options = diary();
    options.arguments = {"--again"};
    PtySession again(options);
    weigh(again, weight);
    EXPECT_EQ(read("KORVALTO.DAT"),
              std::string(today) + "\r\n 180 \r\n 183 \r\n " + weight + " \r\n");
    EXPECT_EQ(read("KORVALT2.DAT"), weighed_before);
  }
  EXPECT_EQ(journal_weight_of("2027-03-07"), 182);
  // A plain start that day stays silent.
  PtySession later(diary());
  finish(later);
  EXPECT_EQ(later.exit_code(), 0);
  EXPECT_EQ(later.bytes_written(), 0u);
}

// --again started three seconds before midnight, the weight typed after it, the clock running
// on: the weigh-in made again replaces the one it undid, on that one's day. The history, the
// backup and the month log are those of 182 typed on the undone day at once (on the 31st the
// month log untouched, on the 1st its line of the 1st), the journal's latest line of that day
// is 182, --csv is that of 182 typed at once; and the next start, on the day after, weighs in.
TEST_F(AgainRun, AWeighInMadeAgainAfterMidnightIsTheUndoneDays) {
  using namespace std::chrono_literals;
  const struct {
    const char* what;
    const char* day_before;  // the history's date before the undone day's weigh-in
    const char* undone;      // the day of the mistyped weigh-in
    const char* day_after;
  } cases[] = {
      {"an ordinary day", "01-04-2027", "2027-01-05", "2027-01-06"},
      {"the last day of a month", "01-30-2027", "2027-01-31", "2027-02-01"},
      {"the first day of a month", "01-31-2027", "2027-02-01", "2027-02-02"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    const auto weighed_the_day_before = [&] {
      for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
      configure_jane();
      write("KORVALTO.DAT", std::string(c.day_before) + "\r\n 180 \r\n 183 \r\n");
      write("KORVALT2.DAT", "12-20-2026\r\n 180 \r\n");
      write("KORVAYR.DAT", "01-01-2027     185 \r\n");
    };
    weighed_the_day_before();
    {
      PtySession direct(on(c.undone));
      weigh(direct, "182");
    }
    Files weighed_right = all_files();
    weighed_right.erase("KORVALTO.CSV");
    const std::string csv_right = printed_on(c.undone, "--csv");

    weighed_the_day_before();
    {
      PtySession mistyped(on(c.undone));
      weigh(mistyped, "1820");
    }
    {
      PtySession again(on_at(c.undone, "23:59:57", {"--again"}));
      ASSERT_TRUE(again.wait_for_text("? "));
      // The run's clock started at 23:59:57 at the latest when the prompt showed: 3 s later it
      // is past midnight however slowly the machine went.
      again.pump(3500ms);
      again.type("182\r");
      finish(again);
      EXPECT_EQ(again.exit_code(), 0);
    }
    Files weighed_again = all_files();
    const std::string journal = weighed_again["KORVALTO.CSV"];
    weighed_again.erase("KORVALTO.CSV");
    EXPECT_EQ(weighed_again, weighed_right);
    EXPECT_TRUE(journal.ends_with(std::string(c.undone) + ",182\r\n")) << journal;
    EXPECT_EQ(journal_weight_of(c.undone), 182);
    EXPECT_EQ(journal_weight_of(c.day_after), -1);
    EXPECT_EQ(printed_on(c.undone, "--csv"), csv_right);

    PtySession next(on(c.day_after));
    weigh(next, "181");
    EXPECT_TRUE(read("KORVALTO.DAT").ends_with(" 183 \r\n 182 \r\n 181 \r\n"))
        << read("KORVALTO.DAT");
    EXPECT_EQ(journal_weight_of(c.day_after), 181);
  }
}

// Nothing to undo: one line on standard error, exit code 1, nothing on the terminal, not a file
// touched.
TEST_F(AgainRun, WithNothingToUndoItSaysWhyAndTouchesNothing) {
  const std::string by_hand = "; change today's weight by hand in KORVALTO.DAT and KORVALTO.CSV";
  const struct {
    const char* name;
    std::function<void()> arrange;
    std::string line;
  } cases[] = {
      {"not weighed in today", [this] { weighed_yesterday(); },
       "today's weight is not in yet: start korvalto without --again to weigh in"},
      {"no backup",
       [this] {
         weighed_yesterday();
         write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n 1820 \r\n");
         std::filesystem::remove(directory / "KORVALT2.DAT");
       },
       "cannot weigh in again: there is no KORVALT2.DAT, the history before today's" + by_hand},
      {"a backup that is a directory",
       [this] {
         weighed_yesterday();
         write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n 1820 \r\n");
         std::filesystem::remove(directory / "KORVALT2.DAT");
         std::filesystem::create_directory(directory / "KORVALT2.DAT");
       },
       "cannot weigh in again: KORVALT2.DAT, the history before today's, cannot be read "
       "(Path/File access error)" +
           by_hand},
      {"after a first run today",
       [this] {
         for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
         PtySession first_run(diary());
         answer_up_to_the_present_weight(first_run);
         first_run.type("1820\r");
         finish(first_run);
       },
       "cannot weigh in again: KORVALT2.DAT is not the history of an earlier day (after a first "
       "run today's weight is the first run's own)" +
           by_hand},
      {"no diary",
       [this] {
         for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
       },
       "no diary in " + std::filesystem::canonical(directory).string() +
           " (there is no KORVALTO.CFG); set KORVALTO_DIR to the diary's directory, or start "
           "korvalto there"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    c.arrange();
    const Files before = all_files();
    const std::vector<std::string> names_before = names();
    PtyOptions options = diary();
    options.arguments = {"--again"};
    // Standard error into a file beside the diary's directory, not in it.
    const std::filesystem::path errors =
        directory.parent_path() / (directory.filename().string() + "-errors");
    options.standard_error_file = errors.string();
    {
      PtySession session(options);
      finish(session);
      EXPECT_EQ(session.exit_code(), 1);
      EXPECT_EQ(session.bytes_written(), 0u) << session.output();
    }
    std::ifstream in(errors, std::ios::binary);
    const std::string line{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    std::filesystem::remove(errors);
    EXPECT_EQ(line, "korvalto: " + c.line + "\n");
    EXPECT_EQ(all_files(), before);
    EXPECT_EQ(names(), names_before);
  }
}

// While a day's run has the diary, --again gets the line of any start, and exit code 0.
TEST_F(AgainRun, ALockedDiaryGetsTheLineOfAnyStart) {
  weighed_yesterday();
  PtySession day(diary());
  ASSERT_TRUE(day.wait_for_text("? "));
  PtyOptions options = diary();
  options.arguments = {"--again"};
  PtySession again(options);
  finish(again);
  EXPECT_EQ(again.exit_code(), 0);
  const std::string in_use_line(diary::diary_in_use_text);
  EXPECT_EQ(again.screen_text().substr(0, in_use_line.size()), in_use_line);
  EXPECT_EQ(again.output().find('\x1b'), std::string::npos) << again.output();
  EXPECT_EQ(read("KORVALTO.DAT"), weighed_before);
  weigh(day, "1820");
}

// A SIGKILL before any one call of the file system or the pause during --again, as a power cut
// would, the n-th call for every n the run makes, each in a case of its own: the history is
// whole, the day's with the mistyped weight, the one of the day before, or the day's weighed
// again; and the next start (--again on the first, a weigh-in on the second) leaves the
// history and the backup of a day weighed 182. On the first of a month the month log holds the
// day's line of the history it ends with: a kill after the new history took its place and
// before the month log took the new line leaves the mistyped one, which the next start writes
// again, be it the silent start of that day or the weigh-in of the next. One case more past the
// last call of each kind is the run that goes through.
struct CallsOfAKind {
  const char* call;
  int count;  // how many of them --again on the mistyped day makes
};

// The day --again runs on, the day of the mistyped weigh-in, and the calls it makes then.
struct AgainDay {
  const char* name;  // the cases' names start with it
  const char* date;
  const char* date_text;
  const char* day_before;  // the history's date before the mistyped weigh-in
  const char* day_after;
  bool first_of_a_month;
  std::vector<CallsOfAKind> calls;
};

const AgainDay again_days[] = {
    {"",
     "2027-03-07",
     "03-07-2027",
     "03-06-2027",
     "2027-03-08",
     false,
     {{"linkat", 3},
      {"rename", 2},
      {"renameat2", 0},
      {"unlink", 1},
      {"fsync", 5},
      {"write", 2},
      {"sleep", 1}}},
    // The month log's line is written as the history is: a link, a rename, a write and two
    // fsyncs more.
    {"FirstOfAMonth_",
     "2027-04-01",
     "04-01-2027",
     "03-31-2027",
     "2027-04-02",
     true,
     {{"linkat", 4},
      {"rename", 3},
      {"renameat2", 0},
      {"unlink", 1},
      {"fsync", 7},
      {"write", 3},
      {"sleep", 1}}},
};

struct AgainMoment {
  const AgainDay* day;
  const char* call;
  int moment;  // killed right before this call of its kind
  bool past_the_last_call;
};

void PrintTo(const AgainMoment& moment, std::ostream* out) {
  *out << moment.day->date << " " << moment.call << ":" << moment.moment;
}

std::vector<AgainMoment> every_moment_of_again() {
  std::vector<AgainMoment> moments;
  for (const AgainDay& day : again_days) {
    for (const auto& [call, count] : day.calls) {
      for (int moment = 1; moment <= count + 1; ++moment) {
        moments.push_back({&day, call, moment, moment > count});
      }
    }
  }
  return moments;
}

class AgainKilled : public AgainRun, public ::testing::WithParamInterface<AgainMoment> {
 protected:
  const AgainDay& day() const { return *GetParam().day; }
  // The directory as `files` has it, every other file gone.
  void put_back(const Files& files) {
    for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
    for (const auto& [name, bytes] : files) write(name, bytes);
  }
};

TEST_P(AgainKilled, AKillAtAnyMomentLosesNoHistory) {
  const std::string before = std::string(day().day_before) + "\r\n 180 \r\n 183 \r\n";
  const std::string mistyped = std::string(day().date_text) + "\r\n 180 \r\n 183 \r\n 1820 \r\n";
  const std::string weighed_right =
      std::string(day().date_text) + "\r\n 180 \r\n 183 \r\n 182 \r\n";
  const std::string mistyped_line = std::string(day().date_text) + "     1820 \r\n";
  const std::string right_line = std::string(day().date_text) + "     182 \r\n";
  for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
  configure_jane();
  write("KORVALTO.DAT", before);
  write("KORVALT2.DAT", "03-05-2027\r\n 180 \r\n");
  // An older month's line, which the day's weigh-in replaced.
  if (day().first_of_a_month) write("KORVAYR.DAT", "03-01-2027     181 \r\n");
  {
    PtySession session(on(day().date));
    weigh(session, "1820");
  }
  ASSERT_EQ(read("KORVALTO.DAT"), mistyped);
  if (day().first_of_a_month) {
    ASSERT_EQ(read("KORVAYR.DAT"), mistyped_line);
  }
  const PtyOptions again = on(day().date, {"--again"});

  const std::string moment = std::string(GetParam().call) + ":" + std::to_string(GetParam().moment);
  {
    PtySession session(with_signal_at(again, moment, SIGKILL));
    ASSERT_TRUE(session.wait_until(
        [&] { return session.exited() || session.screen_text().find("? ") != npos; }));
    if (!session.exited()) session.type("182\r");
    ASSERT_TRUE(session.wait_for_exit());
    const bool killed = session.exit_signal() == SIGKILL;
    ASSERT_FALSE(killed && GetParam().past_the_last_call)
        << "killed at " << moment << ": --again makes more " << GetParam().call
        << " calls than again_days counts, whose moments no case covers";
    if (!killed) {
      EXPECT_EQ(session.exit_code(), 0);
    }
  }
  const std::string history = read("KORVALTO.DAT");
  ASSERT_TRUE(history == mistyped || history == before || history == weighed_right) << history;
  if (day().first_of_a_month) {
    const std::string month_line = read("KORVAYR.DAT");
    EXPECT_TRUE(month_line == mistyped_line ||
                (history == weighed_right && month_line == right_line))
        << month_line;
  }
  const Files left_by_the_kill = all_files();

  PtyOptions next = history == mistyped ? again : on(day().date);
  {
    PtySession session(next);
    if (history != weighed_right) {
      weigh(session, "182");
    } else {
      finish(session);
      EXPECT_EQ(session.exit_code(), 0);
      EXPECT_EQ(session.bytes_written(), 0u);
    }
  }
  EXPECT_EQ(read("KORVALTO.DAT"), weighed_right);
  EXPECT_EQ(read("KORVALT2.DAT"), before);
  if (day().first_of_a_month) {
    EXPECT_EQ(read("KORVAYR.DAT"), right_line);
  }
  // A kill after the new history took its place and before the journal got its line leaves
  // the journal with the mistyped weight of the day: no later run can tell it from a hand's
  // correction, so it stays until a hand adds a line.
  const float in_journal = journal_weight_of(day().date);
  if (history == weighed_right) {
    EXPECT_TRUE(in_journal == 182 || in_journal == 1820) << in_journal;
  } else {
    EXPECT_EQ(in_journal, 182);
    expect_no_temporaries();
  }

  // The next start on the day after, from what the kill left: it weighs in, and the month log
  // holds the 1st's line with the last weight of the 1st's history where the history is the
  // 1st's (mended where the kill left it out of step), and keeps the mistyped weight where the
  // history of before the 1st was put back (the 1st's weigh-in gone from the history, not from
  // the month log and the journal).
  if (!day().first_of_a_month) return;
  put_back(left_by_the_kill);
  {
    PtySession session(on(day().day_after));
    weigh(session, "181");
  }
  EXPECT_TRUE(read("KORVALTO.DAT").ends_with(history.substr(history.find('\n') + 1) + " 181 \r\n"))
      << read("KORVALTO.DAT");
  EXPECT_EQ(read("KORVAYR.DAT"), history == weighed_right ? right_line : mistyped_line);
}

std::string again_moment_name(const ::testing::TestParamInfo<AgainMoment>& info) {
  return std::string(info.param.day->name) + info.param.call + "_" +
         std::to_string(info.param.moment);
}

INSTANTIATE_TEST_SUITE_P(EveryCall, AgainKilled, ::testing::ValuesIn(every_moment_of_again()),
                         again_moment_name);

}  // namespace
}  // namespace korvalto::e2e
