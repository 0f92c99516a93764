#include <csignal>
#include <cstring>
#include <iterator>
#include <map>
#include <ostream>
#include <tuple>
#include <utility>
#include <vector>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// A moment of a run: the prompt (the line editor waiting), or right before the n-th call of a
// function (kill_at.cpp).
struct Moment {
  const char* what;
  const char* call;  // empty: at the prompt
  bool first_of_month = false;
};

void PrintTo(const Moment& moment, std::ostream* out) {
  *out << moment.what;
}

// SIGKILL as a power cut or `kill -9`; SIGTERM as a shutdown; SIGHUP as a closed terminal.
const int stops[] = {SIGKILL, SIGTERM, SIGHUP};

std::string stop_name(int signal) {
  return signal == SIGKILL ? "SIGKILL" : signal == SIGTERM ? "SIGTERM" : "SIGHUP";
}

using Interruption = std::tuple<Moment, int>;

std::string interruption_name(const ::testing::TestParamInfo<Interruption>& info) {
  return test_name_of(std::get<0>(info.param).what) + "_" + stop_name(std::get<1>(info.param));
}

class InterruptedRun : public FaultRun, public ::testing::WithParamInterface<Interruption> {
 protected:
  const Moment& moment() const { return std::get<0>(GetParam()); }
  int stop() const { return std::get<1>(GetParam()); }

  PtyOptions stopped_run(PtyOptions options) const {
    if (*moment().call == '\0') return options;
    return with_signal_at(options, moment().call, stop());
  }
  // At the prompt the test sends the signal itself, a few keys typed.
  void stop_at_the_prompt(PtySession& session, std::string_view prompt) const {
    ASSERT_TRUE(session.wait_for_text(prompt));
    session.type("17");
    session.pump(100ms);
    session.send_signal(stop());
  }
  // A SIGKILL ends the process where it stands; SIGTERM and SIGHUP are taken in the diary's
  // flow, which ends the run by its end of program: the files closed, the terminal given back.
  void expect_ended_by_the_signal(const PtySession& session) const {
    if (stop() == SIGKILL) {
      EXPECT_EQ(session.exit_signal(), SIGKILL);
      return;
    }
    EXPECT_EQ(session.exit_code(), 128 + stop());
    expect_terminal_given_back(session);
  }
};

class DayInterrupted : public InterruptedRun {
 protected:
  // The diary on its day: the 7th of March, or the 1st of January for the month log.
  PtyOptions on_the_day() const {
    return moment().first_of_month ? diary_on("2027-01-01") : diary();
  }
};

// The history is always the old one or the new one, whole; so are the backup and the month
// log; and the next start works.
TEST_P(DayInterrupted, LeavesEveryFileWholeAndTheNextStartWorks) {
  const bool month = moment().first_of_month;
  const std::string history_before = month ? "12-31-2026\r\n 180 \r\n 181 \r\n" : old_history;
  const std::string history_after =
      month ? "01-01-2027\r\n 180 \r\n 181 \r\n 179 \r\n" : new_history;
  const std::string old_month_line = "12-01-2026     181 \r\n";
  const std::string new_month_line = "01-01-2027     179 \r\n";
  configure_jane();
  write("KORVALTO.DAT", history_before);
  write("KORVALT2.DAT", old_backup);
  write("KORVAYR.DAT", old_month_line);
  {
    PtySession session(stopped_run(on_the_day()));
    if (*moment().call == '\0') {
      stop_at_the_prompt(session, "? ");
    } else {
      ASSERT_TRUE(session.wait_for_text("? "));
      session.type("179\r");
    }
    finish(session);
    expect_ended_by_the_signal(session);
  }
  const std::string history = read("KORVALTO.DAT");
  ASSERT_TRUE(history == history_before || history == history_after) << history;
  // The old backup, gone (deleted before its new name was made), or the old history.
  const std::string backup = read("KORVALT2.DAT");
  if (history == history_after) {
    EXPECT_EQ(backup, history_before);
  } else {
    EXPECT_TRUE(backup == old_backup || backup == history_before || backup.empty()) << backup;
  }
  const std::string month_line = read("KORVAYR.DAT");
  EXPECT_TRUE(month_line == old_month_line || (month && month_line == new_month_line))
      << month_line;
  // Only a SIGKILL between naming the new history and putting it in place can leave its
  // temporary file, which the next run that writes removes.
  if (stop() != SIGKILL) expect_no_temporaries();

  const bool weighed_in = history == history_after;
  {
    PtySession next(on_the_day());
    if (weighed_in) {
      finish(next);
      EXPECT_EQ(next.bytes_written(), 0u);
    } else {
      weigh_in(next);
    }
    EXPECT_EQ(next.exit_code(), 0);
  }
  EXPECT_EQ(read("KORVALTO.DAT"), history_after);
  // A month log cut short once the history was written keeps its old line: the day is done.
  if (month && !weighed_in) {
    EXPECT_EQ(read("KORVAYR.DAT"), new_month_line);
  }
  if (!weighed_in) expect_no_temporaries();
  // The silent start writes nothing, so a temporary that a SIGKILL left waits for the next
  // run that writes: the next day's.
  PtySession day_after(diary_on(month ? "2027-01-02" : "2027-03-08"));
  weigh_in(day_after);
  EXPECT_EQ(day_after.exit_code(), 0);
  expect_no_temporaries();
}

const Moment day_moments[] = {
    {"at the weight prompt", ""},
    {"deleting the old backup", "unlink:1"},
    {"making the backup name", "linkat:1"},
    {"in the pause", "sleep:1"},
    {"writing the new history", "write:1"},
    {"making it durable", "fsync:1"},
    {"putting it in place", "rename:1"},
    {"writing the month log", "write:2", true},
    {"putting the month log in place", "rename:2", true},
};

INSTANTIATE_TEST_SUITE_P(Moments, DayInterrupted,
                         ::testing::Combine(::testing::ValuesIn(day_moments),
                                            ::testing::ValuesIn(stops)),
                         interruption_name);

class FirstRunInterrupted : public InterruptedRun {
 protected:
  static std::string first_history() {
    std::string history = std::string(today) + "\r\n";
    for (int i = 0; i < 5; ++i) history += " 180 \r\n";
    return history;
  }
};

// The first run makes the whole diary or no configuration: without one, the next start asks
// again and makes the diary the run would have made; a history it left is whole.
TEST_P(FirstRunInterrupted, MakesTheWholeDiaryOrAsksAgain) {
  {
    PtySession session(stopped_run(diary()));
    if (std::string_view(moment().what) == "at the first question") {
      stop_at_the_prompt(session, "Please enter name you are called.");
    } else if (std::string_view(moment().what) == "at the goal weight") {
      for (const char* answer : {"Jane\r", "5\r", "Fat Albert\r"}) session.type(answer);
      stop_at_the_prompt(session, "Enter your GOAL weight.");
    } else if (std::string_view(moment().what) != "while the first message is read") {
      // Typed ahead: the run may end before it asks the last question.
      ASSERT_TRUE(session.wait_for_text("Please enter name you are called."));
      session.type("Jane\r5\rFat Albert\r150\r1\r180\r");
    }
    finish(session);
    expect_ended_by_the_signal(session);
    // A first run broken off says nothing of a new diary, whatever it left.
    EXPECT_EQ(session.screen_text().find("a new diary"), std::string::npos);
  }
  if (stop() != SIGKILL) expect_no_temporaries();
  if (std::filesystem::exists(directory / "KORVALTO.DAT")) {
    EXPECT_EQ(read("KORVALTO.DAT"), first_history());
  }
  if (std::filesystem::exists(directory / "KORVALTO.CFG")) {
    // The configuration takes its place last: the whole diary is there.
    EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");
    PtySession next(diary());
    finish(next);
    EXPECT_EQ(next.exit_code(), 0);
    EXPECT_EQ(next.bytes_written(), 0u);
    expect_no_temporaries();
    return;
  }
  PtySession next(diary());
  answer_up_to_the_present_weight(next);
  next.type("180\r");
  finish(next);
  EXPECT_EQ(next.exit_code(), 0);
  // What the cut-short run put in place is no old diary: the present weight five times.
  EXPECT_EQ(read("KORVALTO.DAT"), first_history());
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");
  expect_no_temporaries();
}

const Moment first_run_moments[] = {
    {"while the first message is read", "sleep:1"},
    {"at the first question", ""},
    {"at the goal weight", ""},
    {"writing the configuration", "write:1"},
    {"making the history durable", "fsync:2"},
    {"staging the configuration", "rename:1"},
    {"putting the backup in place", "rename:2"},
    {"putting the history in place", "rename:3"},
    {"putting the configuration in place", "rename:4"},
};

INSTANTIATE_TEST_SUITE_P(Moments, FirstRunInterrupted,
                         ::testing::Combine(::testing::ValuesIn(first_run_moments),
                                            ::testing::ValuesIn(stops)),
                         interruption_name);

// A first run killed at every moment at which its files can change: right before each call
// of one kind (each open that makes a file, each write, each fsync, ...), each in a case of
// its own, and one more case past the last of them, where the run goes through. Whatever the
// kill leaves, the next start makes the very files that a run never cut short makes: it asks
// again and knows what the cut-short run put in place for its own (or, where that run had put
// its configuration in place, it is the day's silent start).
constexpr const char* file_changing_calls[] = {"create", "write",     "fsync", "linkat",
                                               "rename", "renameat2", "unlink"};
constexpr std::size_t kinds_of_call = std::size(file_changing_calls);

struct FirstRunStart {
  const char* what;
  const char* history;  // nullptr: none
  const char* backup;
  // How many calls of each kind of file_changing_calls a first run from here makes.
  int calls[kinds_of_call];
  // What the run makes: the new history's weights (the present weight is 180), and the
  // journal's line of the old history's last weigh-in before its own (or nothing).
  const char* new_weights;
  const char* old_weigh_in;
};

// The counts in braces: create, write, fsync, linkat, rename, renameat2, unlink.
const FirstRunStart first_run_starts[] = {
    {"an empty directory",
     nullptr,
     nullptr,
     {4, 5, 13, 3, 4, 0, 0},
     " 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n",
     ""},
    {"an old history and its backup",
     "02-20-2027\r\n 170 \r\n 171 \r\n",
     "02-19-2027\r\n 170 \r\n",
     {3, 5, 12, 3, 3, 0, 1},
     " 170 \r\n 171 \r\n 180 \r\n",
     "2027-02-20,171\r\n"},
    {"an old backup alone",
     nullptr,
     "02-19-2027\r\n 170 \r\n",
     {3, 4, 10, 2, 3, 0, 0},
     " 170 \r\n 180 \r\n",
     ""},
    // It becomes the backup, and the new history holds the present weight once.
    {"an old history without a weight",
     "not a diary\r\nat all\r\n",
     nullptr,
     {3, 4, 11, 3, 3, 0, 0},
     " 180 \r\n",
     ""},
};

// The run from `start` killed right before the `moment`-th call of `call`; past the calls the
// start's table counts, the run goes through.
struct KilledFirstRun {
  const FirstRunStart* start;
  const char* call;
  int moment;
  bool past_the_last_call;
};

void PrintTo(const KilledFirstRun& run, std::ostream* out) {
  *out << run.start->what << ", " << run.call << ":" << run.moment;
}

std::vector<KilledFirstRun> every_moment_of_a_first_run() {
  std::vector<KilledFirstRun> runs;
  for (const FirstRunStart& start : first_run_starts) {
    for (std::size_t kind = 0; kind < kinds_of_call; ++kind) {
      for (int moment = 1; moment <= start.calls[kind] + 1; ++moment) {
        runs.push_back({&start, file_changing_calls[kind], moment, moment > start.calls[kind]});
      }
    }
  }
  return runs;
}

class FirstRunKilledAtEveryMoment : public FaultRun,
                                    public ::testing::WithParamInterface<KilledFirstRun> {
 protected:
  using Files = std::map<std::string, std::string>;

  const FirstRunStart& start() const { return *GetParam().start; }

  void set_up_the_start() {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      std::filesystem::remove_all(entry.path());
    }
    if (start().history != nullptr) write("KORVALTO.DAT", start().history);
    if (start().backup != nullptr) write("KORVALT2.DAT", start().backup);
  }
  // Every file of the directory, hidden ones included, with its bytes.
  Files files_here() const {
    Files files;
    for (const std::string& name : names()) files[name] = read(name);
    return files;
  }
  // Types the six answers ahead, once the first question is asked; a run that ends before
  // asking it gets none.
  static void answer_everything(PtySession& session) {
    ASSERT_TRUE(session.wait_until([&] {
      return session.exited() ||
             session.screen_text().find("Please enter name you are called.") != std::string::npos;
    }));
    if (!session.exited()) session.type("Jane\r5\rFat Albert\r150\r1\r180\r");
    finish(session);
  }
  // The files of a run that went through: the diary a first run makes from this start.
  void expect_the_diary_of_the_start(Files files) const {
    const std::string history_date = std::string(today) + "\r\n";
    EXPECT_EQ(files["KORVALTO.DAT"], history_date + start().new_weights);
    // The old history becomes the backup; a backup alone stays; else the new one, dated.
    EXPECT_EQ(files["KORVALT2.DAT"], start().history  ? start().history
                                     : start().backup ? start().backup
                                                      : history_date.c_str());
    EXPECT_EQ(files["KORVALTO.CSV"],
              "date,weight\r\n" + std::string(start().old_weigh_in) + "2027-03-07,180\r\n");
    EXPECT_TRUE(files["KORVALTO.CFG"].starts_with("Jane\r\n 5 \r\nFat Albert\r\n"));
    EXPECT_EQ(files.size(), 4u);
  }
};

TEST_P(FirstRunKilledAtEveryMoment, TheNextStartMakesTheDiaryOfARunNeverCutShort) {
  const std::string moment = std::string(GetParam().call) + ":" + std::to_string(GetParam().moment);
  set_up_the_start();
  {
    PtySession session(with_signal_at(diary(), moment, SIGKILL));
    answer_everything(session);
    if (session.exit_signal() != SIGKILL) {
      // No such call was left to be killed at: the run went through.
      EXPECT_EQ(session.exit_code(), 0);
      expect_the_diary_of_the_start(files_here());
      return;
    }
  }
  ASSERT_FALSE(GetParam().past_the_last_call)
      << "killed at " << moment << ": a first run from " << start().what << " makes more "
      << GetParam().call << " calls than first_run_starts counts, whose moments no case covers";
  {
    PtySession next(diary());
    if (std::filesystem::exists(directory / "KORVALTO.CFG")) {
      finish(next);
      EXPECT_EQ(next.bytes_written(), 0u);
    } else {
      answer_everything(next);
    }
    EXPECT_EQ(next.exit_code(), 0);
  }
  const Files after_the_kill = files_here();

  // The same start once more, the run never cut short.
  set_up_the_start();
  PtySession uninterrupted(diary());
  answer_everything(uninterrupted);
  EXPECT_EQ(uninterrupted.exit_code(), 0);
  const Files made = files_here();
  expect_the_diary_of_the_start(made);
  EXPECT_EQ(after_the_kill, made);
}

std::string killed_first_run_name(const ::testing::TestParamInfo<KilledFirstRun>& info) {
  return test_name_of(std::string(info.param.start->what) + "_" + info.param.call + "_" +
                      std::to_string(info.param.moment));
}

INSTANTIATE_TEST_SUITE_P(Starts, FirstRunKilledAtEveryMoment,
                         ::testing::ValuesIn(every_moment_of_a_first_run()), killed_first_run_name);

// The terminal's window closed while the line editor waits: the kernel hangs the terminal up,
// the run ends by itself without writing a file, and the next start works.
TEST_F(FaultRun, TheTerminalClosedWhileTheEditorWaits) {
  for (const bool first_run : {false, true}) {
    SCOPED_TRACE(first_run ? "first run" : "day");
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    if (!first_run) jane_with_two_weights();
    {
      PtySession session(diary());
      ASSERT_TRUE(session.wait_for_text(first_run ? "Please enter name you are called." : "? "));
      session.type("Ja");
      session.pump(100ms);
      ASSERT_TRUE(session.hang_up());
      EXPECT_EQ(session.exit_code(), 128 + SIGHUP);
      expect_clean_output(session);
    }
    expect_no_temporaries();
    if (first_run) {
      EXPECT_EQ(names(), std::vector<std::string>{});
      PtySession next(diary());
      ASSERT_TRUE(next.wait_for_text("Please enter name you are called."));
    } else {
      EXPECT_EQ(read("KORVALTO.DAT"), old_history);
      EXPECT_EQ(read("KORVALT2.DAT"), old_backup);
      expect_the_next_start_works();
    }
  }
}

}  // namespace
}  // namespace korvalto::e2e
