/*
 * Forks a child between two pipes, hands it to become_program(), then collects its output until
 * end of file or the deadline and reaps it; standard error stays the test's own.
 */
#include "e2e/detached_run.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <stdexcept>

namespace korvalto::e2e {

DetachedResult run_detached(const ChildSetup& setup, const std::string& standard_input,
                            std::chrono::milliseconds timeout) {
  int input_pipe[2];
  int output_pipe[2];
  // Close-on-exec drops the child's spare pipe ends when the program starts, while the dup2()
  // copies stay open; an input write end left open there would keep the program's input from ever
  // ending.
  if (::pipe2(input_pipe, O_CLOEXEC) != 0 || ::pipe2(output_pipe, O_CLOEXEC) != 0) {
    throw std::runtime_error("no pipe");
  }
  const pid_t pid = ::fork();
  if (pid < 0) throw std::runtime_error("fork failed");
  if (pid == 0) {
    ::setsid();
    ::dup2(input_pipe[0], STDIN_FILENO);
    ::dup2(output_pipe[1], STDOUT_FILENO);
    become_program(setup);
  }
  ::close(input_pipe[0]);
  ::close(output_pipe[1]);
  // The input is small; a pipe holds it whole, and closing it gives the program its end.
  [[maybe_unused]] const auto written =
      ::write(input_pipe[1], standard_input.data(), standard_input.size());
  ::close(input_pipe[1]);

  DetachedResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    pollfd output{output_pipe[0], POLLIN, 0};
    // Waking after at most 50 ms lets the deadline be checked while the program is silent.
    if (::poll(&output, 1, 50) > 0) {
      char bytes[4096];
      const ssize_t count = ::read(output_pipe[0], bytes, sizeof bytes);
      if (count <= 0) break;
      result.standard_output.append(bytes, static_cast<std::size_t>(count));
    }
    if (std::chrono::steady_clock::now() >= deadline) {
      ::kill(pid, SIGKILL);
      break;
    }
  }
  ::close(output_pipe[0]);
  // A run killed at the deadline gives code -1 and signal 9; a failed reap gives -1 and 0.
  result.exit = reap_child(pid, true).value_or(ChildExit{});
  return result;
}

}  // namespace korvalto::e2e
