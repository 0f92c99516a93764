#include "platform/linux/linux_process.h"

#include <fcntl.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>

namespace korvalto::platform::linux_host {
namespace {

// Signals are counted by kind in the order they matter; the handler is async-signal-safe.
std::atomic<int> pending_interrupt{0};
std::atomic<int> pending_terminate{0};
std::atomic<int> pending_hang_up{0};
int wake_pipe[2] = {-1, -1};

void note_signal(int number) {
  const int saved_errno = errno;
  if (number == SIGINT) pending_interrupt.fetch_add(1);
  if (number == SIGTERM) pending_terminate.fetch_add(1);
  if (number == SIGHUP) pending_hang_up.fetch_add(1);
  const char byte = 1;
  if (wake_pipe[1] >= 0) [[maybe_unused]]
    auto written = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void drain_wake_pipe() {
  char bytes[64];
  while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool is_terminal(int fd) {
  return ::isatty(fd) == 1;
}

}  // namespace

LinuxProcess::LinuxProcess() {
  if (wake_pipe[0] < 0 && ::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) {
    wake_pipe[0] = wake_pipe[1] = -1;
  }
  struct sigaction action {};
  action.sa_handler = note_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocking read or sleep returns to take the signal
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

LinuxProcess::~LinuxProcess() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  for (int number : {SIGINT, SIGTERM, SIGHUP}) sigaction(number, &action, nullptr);
}

std::optional<std::string> LinuxProcess::environment(const std::string& name) const {
  const char* value = std::getenv(name.c_str());
  if (value == nullptr) return std::nullopt;
  return std::string(value);
}

bool LinuxProcess::standard_input_is_console() const {
  return is_terminal(STDIN_FILENO);
}
bool LinuxProcess::standard_output_is_console() const {
  return is_terminal(STDOUT_FILENO);
}

void LinuxProcess::write_standard_output(std::string_view bytes) {
  while (!bytes.empty()) {
    const ssize_t written = ::write(STDOUT_FILENO, bytes.data(), bytes.size());
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) return;  // standard output is gone; nothing else can be told
    bytes.remove_prefix(static_cast<std::size_t>(written));
  }
}

Signal LinuxProcess::take_signal() {
  // The step hook asks before every step: without a signal this costs no system call.
  if (pending_hang_up.load() == 0 && pending_terminate.load() == 0 &&
      pending_interrupt.load() == 0) {
    return Signal::none;
  }
  drain_wake_pipe();
  // A hang-up or termination outranks an interrupt: the sender wants the process gone.
  if (pending_hang_up.exchange(0) > 0) return Signal::hang_up;
  if (pending_terminate.exchange(0) > 0) return Signal::terminate;
  if (pending_interrupt.exchange(0) > 0) return Signal::interrupt;
  return Signal::none;
}

int LinuxProcess::wake_fd() {
  return wake_pipe[0];
}

}  // namespace korvalto::platform::linux_host
