#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <ostream>
#include <vector>

#include "platform/linux/pipe_ends.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform {

// For the test's messages: the signal by its name.
void PrintTo(Signal signal, std::ostream* out) {
  constexpr const char* names[] = {"none", "interrupt", "terminate", "hang_up"};
  *out << names[static_cast<int>(signal)];
}

namespace linux_host {
namespace {

// The signals the diary takes, handed over one at a time: when several wait, the one that ends
// the run at once comes first. Each case runs in a child of its own, which takes the signals
// over, is sent the case's signals and reports what take_noted() hands over, in order.
struct Ranking {
  const char* what;
  std::vector<int> sent;
  std::vector<Signal> taken;
};

const Ranking rankings[] = {
    {"nothing", {}, {}},
    {"an interrupt alone", {SIGINT}, {Signal::interrupt}},
    {"an interrupt, then a termination", {SIGINT, SIGTERM}, {Signal::terminate, Signal::interrupt}},
    {"a termination, then an interrupt", {SIGTERM, SIGINT}, {Signal::terminate, Signal::interrupt}},
    {"an interrupt, then a hang-up", {SIGINT, SIGHUP}, {Signal::hang_up, Signal::interrupt}},
    {"a termination, then a hang-up", {SIGTERM, SIGHUP}, {Signal::hang_up, Signal::terminate}},
    {"all three",
     {SIGINT, SIGTERM, SIGHUP},
     {Signal::hang_up, Signal::terminate, Signal::interrupt}},
    {"an interrupt twice", {SIGINT, SIGINT}, {Signal::interrupt}},
};

// What take_noted() hands over in a child that was sent `sent`, until it hands over none.
std::vector<Signal> taken_in_a_child(const std::vector<int>& sent) {
  PipeEnds report;
  if (!report.reader.is_open()) return {};
  const pid_t child = ::fork();
  if (child == 0) {
    report.reader.reset();
    signals::take_over();
    for (const int number : sent) ::raise(number);  // noted before raise() returns
    for (int taken = 0; taken < 8; ++taken) {
      const Signal signal = signals::take_noted();
      const char code = static_cast<char>(signal);
      if (::write(report.writer.get(), &code, 1) != 1 || signal == Signal::none) break;
    }
    ::_exit(0);
  }
  report.writer.reset();
  std::vector<Signal> taken;
  char code = 0;
  while (::read(report.reader.get(), &code, 1) == 1 && static_cast<Signal>(code) != Signal::none) {
    taken.push_back(static_cast<Signal>(code));
  }
  report.reader.reset();
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  return taken;
}

TEST(SignalRanking, TheSignalThatEndsTheRunAtOnceIsTakenFirst) {
  for (const Ranking& ranking : rankings) {
    SCOPED_TRACE(ranking.what);
    EXPECT_EQ(taken_in_a_child(ranking.sent), ranking.taken);
  }
}

}  // namespace
}  // namespace linux_host
}  // namespace korvalto::platform
