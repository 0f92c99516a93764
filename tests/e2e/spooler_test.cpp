// The printer echo to a spooler that never reads its input: the run is never held up for
// long, signals end it as anywhere else, and a spooler that takes nothing is a printer that is
// not ready.
#include <csignal>
#include <fstream>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

class DeafSpoolerRun : public DiaryRun {
 protected:
  // An `lp` on the PATH that keeps its input open and never reads it, its process id in
  // bin/lp.pid.
  PtyOptions with_deaf_spooler(PtyOptions options) {
    std::filesystem::create_directory(directory / "bin");
    write("bin/lp", "#!/bin/sh\necho $$ > \"$(dirname \"$0\")/lp.pid\"\nexec sleep 600\n");
    std::filesystem::permissions(directory / "bin/lp", std::filesystem::perms::owner_all);
    options.environment.emplace_back("PATH", (directory / "bin").string() + ":/usr/bin:/bin");
    return options;
  }
  std::optional<pid_t> spooler() const {
    std::ifstream file(directory / "bin/lp.pid");
    pid_t pid = 0;
    if (file >> pid) return pid;
    return std::nullopt;
  }
  // Whether the spooler has ended (or only waits to be reaped).
  bool spooler_ended() const {
    const std::optional<pid_t> pid = spooler();
    if (!pid) return false;
    const char state = state_of(*pid);
    return state == 0 || state == 'Z';
  }
  void TearDown() override {
    if (const std::optional<pid_t> pid = spooler()) ::kill(*pid, SIGKILL);
    DiaryRun::TearDown();
  }
};

TEST_F(DeafSpoolerRun, ADayWithTheEchoOnEndsAsEverAndStopsTheSpooler) {
  jane_weighed_yesterday();
  PtySession session(with_deaf_spooler(diary()));
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type(
      "\x10"
      "185\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 185 \r\n");
  // It took none of the job: a printer that is not ready, whose refusal the end of the run
  // can no longer report.
  EXPECT_TRUE(session.wait_until([&] { return spooler_ended(); }, 5s));
}

TEST_F(DeafSpoolerRun, SignalsEndARunWhoseSpoolerNeverReads) {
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
    if (const std::optional<pid_t> pid = spooler()) ::kill(*pid, SIGKILL);
    std::filesystem::remove(directory / "bin/lp.pid");
  }
}

// Mistyped weights, each asked again, echo line after line until the spooler's input holds no
// more: a spooler that takes nothing is a printer that is not ready.
TEST_F(DeafSpoolerRun, ASpoolerThatTakesNothingIsADeviceTimeout) {
  jane_weighed_yesterday();
  const std::string history = read("KORVALTO.DAT");
  PtySession session(with_deaf_spooler(diary()));
  ASSERT_TRUE(session.wait_for_text("? "));
  std::string mistyped = "\x10";
  for (int i = 0; i < 400; ++i) mistyped += "x\r";
  session.type(mistyped);
  ASSERT_TRUE(session.wait_for_exit(30s)) << session.screen_text();
  EXPECT_EQ(session.exit_code(), 1);
  EXPECT_NE(session.screen_text().find("Error number =  24"), std::string::npos)
      << session.screen_text();
  EXPECT_EQ(read("KORVALTO.DAT"), history);
  EXPECT_TRUE(session.wait_until([&] { return spooler_ended(); }, 5s));
}

}  // namespace
}  // namespace korvalto::e2e
