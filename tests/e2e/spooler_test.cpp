// The printer echo to spoolers that fail it: one that never reads its input holds the run up
// for no more than a moment, signals end such a run as anywhere else, and a spooler that takes
// nothing is a printer that is not ready; a spooler that refuses the job tells the user so,
// and none is left running after the run.
#include <csignal>
#include <fstream>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

class SpoolerRun : public DiaryRun {
 protected:
  // An `lp` on the PATH that runs the shell commands `script`, its process id in bin/lp.pid;
  // its job's text, where `script` keeps it, in bin/job.
  PtyOptions with_spooler(PtyOptions options, const std::string& script) {
    std::filesystem::create_directory(directory / "bin");
    write("bin/lp",
          "#!/bin/sh\nbin=\"$(dirname \"$0\")\"\necho $$ > \"$bin/lp.pid\"\n" + script + "\n");
    std::filesystem::permissions(directory / "bin/lp", std::filesystem::perms::owner_all);
    options.environment.emplace_back("PATH", (directory / "bin").string() + ":/usr/bin:/bin");
    return options;
  }
  // An `lp` that keeps its input open and never reads it.
  PtyOptions with_deaf_spooler(PtyOptions options) {
    return with_spooler(std::move(options), "exec sleep 600");
  }
  std::optional<pid_t> spooler() const {
    std::ifstream file(directory / "bin/lp.pid");
    pid_t pid = 0;
    if (file >> pid) return pid;
    return std::nullopt;
  }
  // The spooler's process id while it runs (a process waiting to be reaped has ended): the
  // process of that id whose directory is the diary's, since an id freed by the spooler's end
  // may be another program's by now.
  std::optional<pid_t> running_spooler() const {
    const std::optional<pid_t> pid = spooler();
    if (!pid) return std::nullopt;
    std::error_code error;
    const std::filesystem::path in =
        std::filesystem::read_symlink("/proc/" + std::to_string(*pid) + "/cwd", error);
    if (error || in != std::filesystem::canonical(directory)) return std::nullopt;
    const char state = state_of(*pid);
    if (state == 0 || state == 'Z') return std::nullopt;
    return pid;
  }
  bool spooler_ended() const { return spooler().has_value() && !running_spooler(); }
  void stop_running_spooler() {
    if (const std::optional<pid_t> pid = running_spooler()) ::kill(*pid, SIGKILL);
  }
  void TearDown() override {
    stop_running_spooler();
    DiaryRun::TearDown();
  }
};

// How the spooler ends once the day has handed it the job: a refusal (an exit code other than
// 0, or a signal of its own) is one line on standard error where the shell goes on, and a
// failed run. A spooler that takes nothing of the job, or does not end once it has read it, is
// a printer that is not ready, whose dropped job the end of the run does not report: the day
// ends as ever, and the spooler is stopped, with SIGKILL where it ignores SIGTERM, so that
// none is left after the run. The day's files are written whatever the spooler does.
TEST_F(SpoolerRun, ADayWithTheEchoOnEndsAsEverUnlessTheSpoolerRefusesAndStopsTheSpooler) {
  const std::string refused = "korvalto: the print spooler lp refused the printer echo's job (";
  const std::string ended_well = "; the diary itself ended as it should";
  const struct {
    const char* what;
    const char* script;
    int exit_code;
    std::string line;  // on standard error; empty: none
    bool reads;        // whether it reads the whole job, into bin/job
  } spoolers[] = {
      {"it takes the job", "cat > \"$bin/job\"", 0, "", true},
      {"exit code 3", "cat > \"$bin/job\"; exit 3", 1, refused + "exit code 3)" + ended_well, true},
      {"a signal of its own", "ulimit -c 0; cat > \"$bin/job\"; kill -SEGV $$", 1,
       refused + "ended by signal 11, SIGSEGV)" + ended_well, true},
      // Here the run leads its terminal's session, so its end hangs the terminal up for the
      // spooler too; started from a shell, as at a login, it would not.
      {"it ignores SIGTERM and never ends", "trap '' TERM HUP; cat > \"$bin/job\"; exec sleep 600",
       0, "", true},
      {"it ignores SIGTERM and never reads", "trap '' TERM HUP; exec sleep 600", 0, "", false},
      {"it never reads", "exec sleep 600", 0, "", false},
  };
  for (const auto& spooler : spoolers) {
    SCOPED_TRACE(spooler.what);
    jane_weighed_yesterday();
    PtySession session(with_spooler(diary(), spooler.script));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type(
        "\x10"
        "185\r");
    ASSERT_TRUE(session.wait_for_exit(20s)) << session.screen_text();
    EXPECT_TRUE(spooler_ended());
    EXPECT_EQ(session.exit_code(), spooler.exit_code);
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 185 \r\n");
    EXPECT_EQ(read("KORVALT2.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
    EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
    int first_row = 0;  // the line's first row; 0: no row starts it
    for (int row = 1; row <= 25 && first_row == 0; ++row) {
      if (session.row_text(row).starts_with("korvalto:")) first_row = row;
    }
    if (spooler.line.empty()) {
      EXPECT_EQ(first_row, 0) << session.screen_text();
    } else if (first_row == 0) {
      ADD_FAILURE() << "no row starts the line " << spooler.line << "\n" << session.screen_text();
    } else {
      // Below the report, from the start of a row, wrapped at the 80th column; nothing after it.
      EXPECT_GT(first_row, 7) << session.screen_text();
      int row = first_row;
      for (std::size_t from = 0; from < spooler.line.size(); from += 80, ++row) {
        std::string part = spooler.line.substr(from, 80);
        part.erase(part.find_last_not_of(' ') + 1);
        EXPECT_EQ(session.row_text(row), part) << session.screen_text();
      }
      for (; row <= 25; ++row) EXPECT_EQ(session.row_text(row), "") << session.screen_text();
    }
    if (spooler.reads) {
      EXPECT_NE(read("bin/job").find("Todays weight is  185 \r\n"), std::string::npos);
    }
    stop_running_spooler();
    std::filesystem::remove(directory / "bin/lp.pid");
    std::filesystem::remove(directory / "bin/job");
  }
}

TEST_F(SpoolerRun, SignalsEndARunWhoseSpoolerNeverReads) {
  const struct {
    const char* what;
    int signal;  // 0: the terminal hangs up; SIGINT: Ctrl-C typed
    int exit_code;
  } endings[] = {
      {"SIGTERM", SIGTERM, 143},
      {"SIGHUP", SIGHUP, 129},
      {"the terminal closed", 0, 129},
      {"Ctrl-C", SIGINT, 130},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    PtySession session(with_deaf_spooler(diary_of_a_past_day()));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type(
        "\x10"
        "18");
    ASSERT_TRUE(session.wait_for_text("? 18"));
    ASSERT_TRUE(session.wait_until([&] { return spooler().has_value(); }));
    if (ending.signal == 0) {
      ASSERT_TRUE(session.hang_up());
    } else if (ending.signal == SIGINT) {
      session.type("\x03");
      ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
      session.pump(400ms);  // the pause before the key wait
      ASSERT_TRUE(session.type_until_exit(" "));
    } else {
      session.send_signal(ending.signal);
      ASSERT_TRUE(session.wait_for_exit());
    }
    EXPECT_EQ(session.exit_code(), ending.exit_code);
    EXPECT_EQ(read("KORVALTO.DAT"), past_history);
    stop_running_spooler();
    std::filesystem::remove(directory / "bin/lp.pid");
  }
}

// A spooler that takes nothing while the echo is on, or that has not ended 2 s after the echo
// is switched off, is a printer that is not ready: error 24, and that spooler stopped, with
// SIGKILL where it ignores SIGTERM.
TEST_F(SpoolerRun, ASpoolerThatTakesNothingOrNeverEndsIsADeviceTimeout) {
  std::string mistyped = "\x10";
  for (int i = 0; i < 400; ++i) mistyped += "x\r";
  const struct {
    const char* what;
    const char* script;
    std::string keys;
  } spoolers[] = {
      // Mistyped weights, each asked again, echo line after line until the spooler's input
      // holds no more.
      {"it takes nothing", "exec sleep 600", mistyped},
      // Switched off, the echo hands the job over, and the spooler has read it.
      {"it never ends, ignoring SIGTERM", "trap '' TERM HUP; cat > /dev/null; exec sleep 600",
       "\x10"
       "1\x10"},
  };
  for (const auto& spooler : spoolers) {
    SCOPED_TRACE(spooler.what);
    jane_weighed_yesterday();
    const std::string history = read("KORVALTO.DAT");
    PtySession session(with_spooler(diary(), spooler.script));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type(spooler.keys);
    ASSERT_TRUE(session.wait_for_exit(30s)) << session.screen_text();
    EXPECT_TRUE(spooler_ended());
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_NE(session.screen_text().find("Error number =  24"), std::string::npos)
        << session.screen_text();
    EXPECT_EQ(read("KORVALTO.DAT"), history);
    stop_running_spooler();
    std::filesystem::remove(directory / "bin/lp.pid");
  }
}

}  // namespace
}  // namespace korvalto::e2e
