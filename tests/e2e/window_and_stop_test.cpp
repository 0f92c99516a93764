// The window changed under a waiting run, and a run stopped and continued: the terminal is
// given back and taken back, and repainted from the screen the run keeps.
#include <unistd.h>

#include <csignal>
#include <fstream>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// What an emulator shows after something else wrote over it: nothing.
constexpr std::string_view blank_screen = "\x1b[H\x1b[2J";

class WaitingRun : public DiaryRun {
 protected:
  // The greeting screen with its frame, as the run shows it while it waits.
  static bool greeting_shown(const PtySession& session) {
    return session.cell(2, 2).glyph == "╔" && session.cell(2, 78).glyph == "╗" &&
           session.cell(19, 78).glyph == "╝" && session.cell(25, 80).background == 1 &&
           cells(session, 4, 30, 18) == "Good Morning, Jane";
  }
  // The weight prompt with `typed` on it, the cursor after it, and the keys raw again.
  static bool prompt_shown(const PtySession& session, const std::string& typed) {
    return greeting_shown(session) &&
           cells(session, 7, 49, 2 + static_cast<int>(typed.size())) == "? " + typed &&
           session.cursor_row() == 7 &&
           session.cursor_column() == 51 + static_cast<int>(typed.size()) &&
           session.cursor_visible() && (session.modes().c_lflag & ICANON) == 0;
  }
};

TEST_F(WaitingRun, AWindowResizedAtThePromptIsRepaintedAndTheNextKeyLandsInItsCell) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));

  session.feed(blank_screen);
  session.resize(30, 100);
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, ""); }))
      << session.screen_text();
  session.type("1");
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "1"); }));

  // Too small: a notice alone, no frame cut in half; a key typed meanwhile still counts.
  session.resize(20, 60);
  ASSERT_TRUE(session.wait_until([&] {
    return session.row_text(1) == "KORVALTO: this window is 60x20; make it at least 80x25.";
  })) << session.screen_text();
  EXPECT_EQ(session.row_text(2), "");
  EXPECT_EQ(session.row_text(7), "");
  const std::optional<std::uint64_t> before_key = bytes_read_by(session.pid());
  session.type("8");
  ASSERT_TRUE(session.wait_until([&] { return bytes_read_by(session.pid()) > before_key; }));
  session.pump(100ms);
  EXPECT_EQ(session.row_text(7), "");

  // Back to its size: every cell again, the line as typed, the cursor after it.
  session.resize(25, 80);
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "18"); }))
      << session.screen_text();
  EXPECT_EQ(session.row_text(1).find("KORVALTO"), std::string::npos);
  session.type("5\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

// The pause (Ctrl-S) and the key prompt wait for a key too; a resize repaints there as well.
TEST_F(WaitingRun, AWindowResizedDuringThePauseOrTheKeyPromptIsRepainted) {
  const struct {
    const char* what;
    std::string keys;
    std::string shown_then;  // row 8 while it waits
    std::string to_end;      // the keys that end the run from there
    int exit_code;
  } cases[] = {
      {"the pause", "\x13", "", "x185\r", 0},
      {"the key prompt", "18\x03", "Hit any key to return to system", "x", 130},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    jane_weighed_yesterday();
    PtySession session(diary());
    ASSERT_TRUE(session.wait_for_text("? "));
    const std::optional<std::uint64_t> before = bytes_read_by(session.pid());
    session.type(c.keys);
    ASSERT_TRUE(session.wait_until([&] {
      return bytes_read_by(session.pid()) > before &&
             session.row_text(8).find(c.shown_then) != std::string::npos;
    }));
    session.pump(400ms);  // the key prompt's pause before its wait
    session.feed(blank_screen);
    session.resize(30, 100);
    ASSERT_TRUE(session.wait_until([&] {
      return greeting_shown(session) && session.row_text(8).find(c.shown_then) == 0;
    })) << session.screen_text();
    session.type(c.to_end);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), c.exit_code);
  }
}

// Under a shell with job control, so that the stop really happens.
class StoppedRun : public WaitingRun {
 protected:
  PtyOptions under_job_shell() {
    PtyOptions options = diary();
    options.arguments = {(directory / "job").string(), options.program};
    options.program = KORVALTO_JOB_SHELL_PATH;
    return options;
  }
  // The diary's process id, which the shell writes down.
  pid_t job(PtySession& session) {
    pid_t pid = 0;
    session.wait_until([&] {
      std::ifstream(directory / "job") >> pid;
      return pid > 0;
    });
    return pid;
  }
  // In a session under the job shell: types 18 at the prompt, then stops the diary there with
  // SIGTSTP; the diary's process id, or 0 when it never got that far.
  pid_t stopped_at_the_prompt(PtySession& session) {
    if (!session.wait_for_text("? ")) return 0;
    session.type("18");
    if (!session.wait_until([&] { return prompt_shown(session, "18"); })) return 0;
    const pid_t diary_pid = job(session);
    if (diary_pid <= 0) return 0;
    ::kill(diary_pid, SIGTSTP);
    return session.wait_for_text("[1]+  Stopped") ? diary_pid : 0;
  }
  static void expect_shell_has_the_terminal(const PtySession& session) {
    expect_terminal_given_back(session);
    EXPECT_EQ(session.cursor_shape(), VTERM_PROP_CURSORSHAPE_BLOCK);
    EXPECT_NE(session.modes().c_lflag & ISIG, 0u);
  }
};

TEST_F(StoppedRun, SigtstpGivesTheTerminalToTheShellAndTheContinueTakesItBack) {
  jane_weighed_yesterday();
  PtySession session(under_job_shell());
  const pid_t diary_pid = stopped_at_the_prompt(session);
  ASSERT_GT(diary_pid, 0) << session.screen_text();
  EXPECT_EQ(state_of(diary_pid), 'T');
  expect_shell_has_the_terminal(session);

  session.feed(blank_screen);    // the shell used the screen meanwhile
  session.send_signal(SIGUSR1);  // fg
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "18"); }))
      << session.screen_text();
  session.type("5\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

TEST_F(StoppedRun, ContinuedInTheBackgroundTheRunLeavesTheTerminalUntilItIsInTheForeground) {
  jane_weighed_yesterday();
  PtySession session(under_job_shell());
  const pid_t diary_pid = stopped_at_the_prompt(session);
  ASSERT_GT(diary_pid, 0) << session.screen_text();

  session.send_signal(SIGUSR2);  // bg
  // Going on, it waits for keys again, asleep: the continue has been dealt with.
  ASSERT_TRUE(session.wait_until([&] { return state_of(diary_pid) == 'S'; }));
  session.pump(200ms);
  expect_shell_has_the_terminal(session);
  session.type("5");  // for the shell's line, which holds it while the diary is away

  session.feed(blank_screen);
  session.send_signal(SIGUSR1);  // fg
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "185"); }))
      << session.screen_text();
  session.type("\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

// Without job control (a session of its own, as from a login script or `ssh -t host
// korvalto`) Linux discards the stop: the terminal is given back and taken back at once.
TEST_F(WaitingRun, ADiscardedStopTakesTheTerminalBackAtOnce) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("18");
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "18"); }));
  const std::size_t before = session.bytes_written();
  session.feed(blank_screen);
  session.send_signal(SIGTSTP);
  ASSERT_TRUE(session.wait_until([&] { return prompt_shown(session, "18"); }))
      << session.screen_text();
  // Given back on the way: the terminal's own cursor shown and colours, no scroll region.
  const std::string given_back = session.output().substr(before);
  EXPECT_NE(given_back.find("\x1b[r\x1b[0m"), std::string::npos);
  EXPECT_NE(given_back.find("\x1b[0 q\x1b[?25h"), std::string::npos);
  EXPECT_NE(state_of(session.pid()), 'T');
  session.type("5\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

TEST_F(WaitingRun, TypedCtrlZIsAnOrdinaryCharacter) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("\x1a");
  ASSERT_TRUE(session.wait_until([&] { return cells(session, 7, 51, 1) == "→"; }));
  EXPECT_FALSE(session.exited());
}

}  // namespace
}  // namespace korvalto::e2e
