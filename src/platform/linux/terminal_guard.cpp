#include "platform/linux/terminal_guard.h"

#include <poll.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace korvalto::platform::linux_host {
namespace {

// Everything the restore needs, ready before any trouble: a handler may only make
// async-signal-safe calls.
volatile std::sig_atomic_t armed = 0;
int guarded_fd = -1;
termios guarded_modes{};
char restore_buffer[256];
std::size_t restore_length = 0;
std::terminate_handler previous_terminate = nullptr;

// The signals whose default action ends the process.
constexpr int fatal_signals[] = {SIGSEGV, SIGBUS,    SIGFPE,  SIGILL,  SIGABRT, SIGQUIT, SIGTRAP,
                                 SIGSYS,  SIGPIPE,   SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ,
                                 SIGPROF, SIGVTALRM, SIGINT,  SIGTERM, SIGHUP};

void restore_now() {
  if (!armed) return;
  armed = 0;
  std::size_t written = 0;
  while (written < restore_length) {
    const ssize_t count = ::write(guarded_fd, restore_buffer + written, restore_length - written);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      // A terminal left non-blocking: wait for room, but a terminal that takes nothing more
      // must not hang the end.
      pollfd terminal{guarded_fd, POLLOUT, 0};
      if (::poll(&terminal, 1, 1000) > 0) continue;
    }
    if (count <= 0) break;
    written += static_cast<std::size_t>(count);
  }
  ::tcsetattr(guarded_fd, TCSANOW, &guarded_modes);
}

void restore_and_die(int number) {
  restore_now();
  // SA_RESETHAND put the default action back; raising again ends the process the way the
  // signal meant to (a core dump for a crash).
  ::raise(number);
}

void restore_and_terminate() {
  restore_now();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

void install_once() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  std::atexit(restore_now);
  previous_terminate = std::set_terminate(restore_and_terminate);
  for (int number : fatal_signals) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) != 0 || current.sa_handler != SIG_DFL) continue;
    struct sigaction action {};
    action.sa_handler = restore_and_die;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_NODEFER;
    ::sigaction(number, &action, nullptr);
  }
}

}  // namespace

void arm_terminal_guard(int fd, const termios& saved_modes, std::string_view restore_bytes) {
  install_once();
  armed = 0;
  guarded_fd = fd;
  guarded_modes = saved_modes;
  restore_length = std::min(restore_bytes.size(), sizeof restore_buffer);
  std::copy_n(restore_bytes.data(), restore_length, restore_buffer);
  armed = 1;
}

void disarm_terminal_guard() {
  armed = 0;
}

}  // namespace korvalto::platform::linux_host
