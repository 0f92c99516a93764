#include <csignal>
#include <optional>
#include <ostream>
#include <vector>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// Signals that arrive together while the diary waits at "Hit any key to return to system"
// after a break, as when a shutdown's SIGTERM meets a Ctrl-C: the run is stopped, sent them
// all and continued, so that they wait to be taken at once. A termination or a hang-up among
// them ends the run then and there; an interrupt alone leaves the prompt waiting for its key.
struct Together {
  const char* what;  // also the case's name
  std::vector<int> sent;
  std::optional<int> exit_code;  // none: the prompt still waits
};

void PrintTo(const Together& together, std::ostream* out) {
  *out << together.what;
}

const Together cases[] = {
    {"SigintAndSigterm", {SIGINT, SIGTERM}, 143}, {"SigintAndSighup", {SIGINT, SIGHUP}, 129},
    {"SigtermAndSighup", {SIGTERM, SIGHUP}, 129}, {"AllThree", {SIGINT, SIGTERM, SIGHUP}, 129},
    {"SigintAlone", {SIGINT}, std::nullopt},
};

class SignalsTogether : public FaultRun, public ::testing::WithParamInterface<Together> {};

TEST_P(SignalsTogether, AtTheKeyPromptEndTheRunAsTheMostUrgentOneSays) {
  const Together& together = GetParam();
  PtySession session(diary_of_a_past_day());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("\x03");  // Ctrl-C: a break
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
  session.pump(300ms);  // past the prompt's short pause, into its wait
  session.send_signal(SIGSTOP);
  for (const int number : together.sent) session.send_signal(number);
  session.send_signal(SIGCONT);
  if (together.exit_code) {
    ASSERT_TRUE(session.wait_for_exit()) << "the run still waits at the key prompt";
    EXPECT_EQ(session.exit_code(), together.exit_code);
  } else {
    session.pump(500ms);
    EXPECT_FALSE(session.exited());
    session.type("x");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 130);
  }
  expect_clean_output(session);
  expect_terminal_given_back(session);
  EXPECT_EQ(read("KORVALTO.DAT"), past_history);
}

INSTANTIATE_TEST_SUITE_P(Signals, SignalsTogether, ::testing::ValuesIn(cases),
                         words_name<Together>);

}  // namespace
}  // namespace korvalto::e2e
