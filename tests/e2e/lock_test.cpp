#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cstring>
#include <optional>

#include "diary/command_line.h"
#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

constexpr const char* in_use_line =
    "korvalto: the diary in this directory is in use in another terminal\n";

// Two terminals opened at login, or a login script and a start by hand: two runs of the diary
// in one directory at once.
class TwoRuns : public FaultRun {
 protected:
  // The run with its standard error into the file `name` of the diary's directory.
  PtyOptions diary_with_errors_to(const std::string& name) const {
    PtyOptions options = diary();
    options.standard_error_file = (directory / name).string();
    return options;
  }

  // Starts two runs at once and waits until each shows `prompt` or has ended; returns the
  // one that went on (the other must have ended at once, with its line and nothing drawn).
  PtySession& the_one_that_goes_on(std::optional<PtySession>& first,
                                   std::optional<PtySession>& second, std::string_view prompt) {
    first.emplace(diary_with_errors_to("first-errors"));
    second.emplace(diary_with_errors_to("second-errors"));
    for (PtySession* session : {&*first, &*second}) {
      EXPECT_TRUE(session->wait_until(
          [&] { return session->exited() || session->screen_text().find(prompt) != npos; }));
    }
    PtySession& going_on = first->exited() ? *second : *first;
    PtySession& ended = first->exited() ? *first : *second;
    EXPECT_FALSE(going_on.exited());
    EXPECT_TRUE(ended.wait_for_exit());
    EXPECT_EQ(ended.exit_code(), 0);
    EXPECT_EQ(ended.bytes_written(), 0u);
    EXPECT_EQ(read(first->exited() ? "first-errors" : "second-errors"), in_use_line);
    EXPECT_EQ(read(first->exited() ? "second-errors" : "first-errors"), "");
    return going_on;
  }

  static constexpr std::size_t npos = std::string::npos;
};

TEST_F(TwoRuns, TwoRunsAtOnceWeighInOnce) {
  jane_with_two_weights();
  std::optional<PtySession> first;
  std::optional<PtySession> second;
  PtySession& going_on = the_one_that_goes_on(first, second, "? ");
  // The files are untouched while the one run waits for its weight.
  EXPECT_EQ(read("KORVALTO.DAT"), old_history);
  // A third start meanwhile ends the same way.
  PtySession third(diary_with_errors_to("third-errors"));
  finish(third);
  EXPECT_EQ(third.exit_code(), 0);
  EXPECT_EQ(read("third-errors"), in_use_line);

  weigh_in(going_on);
  EXPECT_EQ(going_on.exit_code(), 0);
  EXPECT_EQ(read("KORVALTO.DAT"), new_history);
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
  // The lock went with the run: the next start passes the gate in silence.
  PtySession next(diary());
  finish(next);
  EXPECT_EQ(next.exit_code(), 0);
  EXPECT_EQ(next.bytes_written(), 0u);
}

TEST_F(TwoRuns, TwoFirstRunsAtOnceMakeOneDiary) {
  std::optional<PtySession> first;
  std::optional<PtySession> second;
  PtySession& going_on = the_one_that_goes_on(first, second, "Please enter name you are called.");
  for (const char* answer : {"Jane\r", "5\r", "Fat Albert\r", "150\r", "1\r"}) {
    going_on.type(answer);
  }
  ASSERT_TRUE(going_on.wait_for_text("What is your present weight?"));
  going_on.type("180\r");
  finish(going_on);
  EXPECT_EQ(going_on.exit_code(), 0);
  std::string five_weights;
  for (int i = 0; i < 5; ++i) five_weights += " 180 \r\n";
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n" + five_weights);
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");
  EXPECT_TRUE(read("KORVALTO.CFG").starts_with("Jane\r\n 5 \r\nFat Albert\r\n"));
  EXPECT_EQ(names(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.CSV",
                                               "KORVALTO.DAT", "first-errors", "second-errors"}));
}

// A run that finds the diary locked reads nothing, draws nothing and writes nothing, on a
// new day, on a day whose weight is in already and on a first run alike, and ends as a run
// should.
TEST_F(TwoRuns, ALockedDiaryPrintsItsLineAndWritesNothing) {
  enum class Day { new_day, weighed_today, first_run };
  for (const Day day : {Day::new_day, Day::weighed_today, Day::first_run}) {
    SCOPED_TRACE(static_cast<int>(day));
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    const bool first_run = day == Day::first_run;
    if (!first_run) jane_with_two_weights();
    if (day == Day::weighed_today) write("KORVALTO.DAT", new_history);
    const std::string history = first_run ? "" : read("KORVALTO.DAT");
    const std::vector<std::string> names_before = names();
    {
      HeldLock other_run(directory);
      PtySession session(diary());
      finish(session);
      EXPECT_EQ(session.exit_code(), 0);
      // Standard error is the terminal: the line, and nothing drawn.
      EXPECT_EQ(session.screen_text().substr(0, std::strlen(in_use_line)), in_use_line);
      EXPECT_EQ(session.output().find('\x1b'), std::string::npos) << session.output();
    }
    EXPECT_EQ(names(), names_before);
    if (!first_run) {
      EXPECT_EQ(read("KORVALTO.DAT"), history);
      EXPECT_EQ(read("KORVALT2.DAT"), old_backup);
    }
  }
}

// NFS and CIFS emulate flock with fcntl locks, which a directory opened for reading cannot
// take: such a refusal is no other run, and the run goes on unlocked as before. The test holds
// the lock itself, so a run that had really been locked out would show it.
TEST_F(TwoRuns, WhereTheHostCannotLockTheRunGoesOnUnlocked) {
  for (const char* refusal : {"ENOLCK", "EINVAL", "EBADF"}) {
    SCOPED_TRACE(refusal);
    jane_with_two_weights();
    HeldLock other_run(directory);
    PtySession session(with_faults(diary(), std::string("flock=") + refusal));
    weigh_in(session);
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(read("KORVALTO.DAT"), new_history);
  }
}

// The lock adds one open and one flock to the cost of a silent second start, and nothing else.
TEST_F(TwoRuns, TheLockCostsTheGateOneOpenAndOneFlock) {
  configure_jane();
  write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n");
  const auto record = directory / "calls";
  PtyOptions options = diary();
  options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
  options.environment.emplace_back("KORVALTO_CALL_RECORD", record.string());
  PtySession session(options);
  finish(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.bytes_written(), 0u);
  const std::string calls = read("calls");
  const auto count = [&](const std::string& call) {
    std::size_t found = 0;
    for (std::size_t at = calls.find(call + "\n"); at != std::string::npos;
         at = calls.find(call + "\n", at + 1)) {
      ++found;
    }
    return found;
  };
  EXPECT_EQ(count("open directory"), 1u) << calls;
  EXPECT_EQ(count("flock"), 1u) << calls;
}

// The options answer without the diary: they take no lock, and answer while a run holds it.
TEST_F(TwoRuns, HelpAndVersionAnswerWhileTheDiaryIsInUse) {
  jane_with_two_weights();
  HeldLock other_run(directory);
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    PtyOptions options = diary();
    options.arguments = {option};
    options.rows = 40;  // the whole help, nothing scrolled away
    PtySession session(options);
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
    if (std::string_view(option) == "--help") {
      EXPECT_EQ(session.row_text(1), diary::help_text().substr(0, diary::help_text().find('\n')));
    } else {
      EXPECT_TRUE(session.row_text(1).starts_with("korvalto ")) << session.row_text(1);
    }
  }
}

}  // namespace
}  // namespace korvalto::e2e
