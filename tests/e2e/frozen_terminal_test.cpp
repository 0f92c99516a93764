// A window that takes no output (frozen: nobody reads the terminal) cannot keep a run alive
// that a signal ends: the run waits for the terminal only until the signal comes.
#include <csignal>
#include <thread>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

TEST_F(DiaryRun, ASignalEndsARunWhoseTerminalTakesNoOutput) {
  const struct {
    int signal;
    int exit_code;
  } endings[] = {{SIGTERM, 143}, {SIGHUP, 129}};
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.signal);
    PtyOptions options = diary_of_a_past_day();
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("? "));
    // From here on nothing is read. Each change of the window repaints the whole screen, some
    // kilobytes, until the terminal's buffers are full and a repaint waits for room: the run
    // writes nothing more, though the window goes on changing (the signal's own byte to the
    // run's wake-up pipe aside).
    std::optional<std::uint64_t> written = bytes_written_by(session.pid());
    ASSERT_TRUE(written.has_value()) << "/proc/<pid>/io cannot be read";
    int still = 0;
    for (int change = 0; change < 400 && still < 10; ++change) {
      session.resize(change % 2 == 0 ? 30 : 25, change % 2 == 0 ? 100 : 80);
      std::this_thread::sleep_for(100ms);
      const std::optional<std::uint64_t> now = bytes_written_by(session.pid());
      still = now && written && *now - *written <= 8 ? still + 1 : 0;
      written = now;
    }
    ASSERT_EQ(still, 10) << "the run never stopped writing";
    session.send_signal(ending.signal);
    // It ends within a second; a loaded machine is given more.
    ASSERT_TRUE(session.wait_for_exit_unread(5s));
    EXPECT_EQ(session.exit_code(), ending.exit_code);
    EXPECT_EQ(read("KORVALTO.DAT"), past_history);
  }
}

}  // namespace
}  // namespace korvalto::e2e
