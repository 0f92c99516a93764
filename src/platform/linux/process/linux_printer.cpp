#include "platform/linux/process/linux_printer.h"

#include <fcntl.h>
#include <linux/sockios.h>
#include <poll.h>
#include <spawn.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <thread>
#include <utility>

#include "platform/code_page_437.h"
#include "platform/linux/process/signals.h"

extern char** environ;

namespace korvalto::platform::linux_host {
namespace {

// How often a wait with nothing to poll for looks again.
constexpr std::chrono::milliseconds look_again{10};

// Code page 437 to UTF-8, keeping the line end's carriage return and line feed as they are.
std::string utf8_text(std::string_view text) {
  std::string converted;
  for (char byte : text) {
    if (byte == '\r' || byte == '\n') {
      converted += byte;
    } else {
      converted += glyph_utf8(static_cast<std::uint8_t>(byte));
    }
  }
  return converted;
}

std::chrono::steady_clock::time_point now() {
  return std::chrono::steady_clock::now();
}

// The refusal of a spooler that ended with `status` by itself, naming its exit code or signal.
std::string refusal(int status) {
  std::string ending;
  if (WIFEXITED(status)) {
    ending = "exit code " + std::to_string(WEXITSTATUS(status));
  } else {
    const int number = WTERMSIG(status);
    ending = "ended by signal " + std::to_string(number);
    if (const char* name = ::sigabbrev_np(number)) ending += std::string(", SIG") + name;
  }
  return "the print spooler lp refused the printer echo's job (" + ending + ")";
}

}  // namespace

LinuxPrinter::~LinuxPrinter() {
  try {
    end_job();
  } catch (const PrinterError&) {
  }
}

void LinuxPrinter::start_job() {
  if (job_.is_open()) return;
  signals::take_over();
  // A socket rather than a pipe: writing to a spooler that has gone then fails with EPIPE
  // (MSG_NOSIGNAL) instead of raising SIGPIPE.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw PrinterError();
  Descriptor job(ends[0]);
  Descriptor spooler_input(ends[1]);
  ::shutdown(job.get(), SHUT_RD);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, spooler_input.get(), STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char lp[] = "lp";
  char quiet[] = "-s";
  char* arguments[] = {lp, quiet, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, lp, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  // The spooler has its own copy: the job's end is the spooler's input once this one goes.
  spooler_input.reset();
  if (spawned != 0) throw PrinterError();
  job_ = std::move(job);
  spooler_ = child;
  held_.clear();
}

void LinuxPrinter::print(std::string_view text) {
  if (!job_.is_open()) throw PrinterError();
  held_ += utf8_text(text);
  const Wait sent = send_held();
  if (sent == Wait::timed_out) stop_spooler();
  if (sent == Wait::failed) throw PrinterError();
  // Sent, or cut short by a signal: the rest goes with the next text, if the run goes on.
}

void LinuxPrinter::end_job() {
  if (!job_.is_open()) return;
  Wait handed_over = send_held();
  if (handed_over == Wait::done) handed_over = wait_until_read();
  if (handed_over == Wait::timed_out) stop_spooler();
  job_.reset();
  held_.clear();
  if (handed_over == Wait::signalled) {
    spooler_ = -1;
    return;
  }
  // With its input at an end, the spooler files the job and exits, telling whether it took it.
  int status = 0;
  pid_t waited = 0;
  const Wait exited = wait_until(
      [&] {
        waited = ::waitpid(spooler_, &status, WNOHANG);
        return waited != 0 && !(waited < 0 && errno == EINTR);
      },
      0, now() + spooler_patience);
  if (exited == Wait::timed_out) stop_spooler();
  spooler_ = -1;
  if (exited == Wait::signalled) return;
  // A spooler whose end cannot be learned gave no answer: a printer that is not ready.
  if (waited < 0) throw PrinterError();
  if (WIFEXITED(status) && WEXITSTATUS(status) == 0) return;
  throw PrinterError(refusal(status));
}

LinuxPrinter::Wait LinuxPrinter::send_held() {
  Deadline deadline = now() + spooler_patience;
  while (!held_.empty()) {
    const ssize_t sent =
        ::send(job_.get(), held_.data(), held_.size(), MSG_NOSIGNAL | MSG_DONTWAIT);
    if (sent > 0) {
      held_.erase(0, static_cast<std::size_t>(sent));
      deadline = now() + spooler_patience;
      continue;
    }
    if (sent < 0 && errno == EINTR) continue;
    if (sent == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return Wait::failed;
    const Wait room = wait_until(
        [this] {
          pollfd job{job_.get(), POLLOUT, 0};
          return ::poll(&job, 1, 0) > 0;
        },
        POLLOUT, deadline);
    if (room != Wait::done) return room;
  }
  return Wait::done;
}

LinuxPrinter::Wait LinuxPrinter::wait_until_read() {
  for (;;) {
    const int left = unread();
    if (left == 0) return Wait::done;
    // Any of it read starts the patience again.
    const Wait progress = wait_until([&] { return unread() < left; }, 0, now() + spooler_patience);
    if (progress != Wait::done) return progress;
  }
}

LinuxPrinter::Wait LinuxPrinter::wait_until(const std::function<bool()>& done, short events,
                                            Deadline deadline) {
  for (;;) {
    if (done()) return Wait::done;
    if (signals::signal_noted() || signals::ending_noted()) return Wait::signalled;
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - now());
    if (left.count() <= 0) return Wait::timed_out;
    pollfd watched[2] = {{events != 0 ? job_.get() : -1, events, 0},
                         {signals::wake_fd(), POLLIN, 0}};
    const auto timeout = events != 0 ? left : std::min(left, look_again);
    ::poll(watched, 2, static_cast<int>(timeout.count()));
    // A signal of the terminal's (a resize) is served at the next key wait or step hook.
    if (watched[1].revents & POLLIN) signals::clear_wake();
  }
}

int LinuxPrinter::unread() const {
  int queued = 0;
  if (::ioctl(job_.get(), SIOCOUTQ, &queued) != 0) return 0;
  return queued;
}

void LinuxPrinter::stop_spooler() {
  const pid_t spooler = std::exchange(spooler_, -1);
  job_.reset();
  held_.clear();
  int status = 0;
  // One that has ended by itself tells why it took nothing more.
  if (::waitpid(spooler, &status, WNOHANG) == spooler) {
    if (WIFEXITED(status) && WEXITSTATUS(status) == 0) throw PrinterError();
    throw PrinterError(refusal(status));
  }
  ::kill(spooler, SIGTERM);
  // Not wait_until(): a signal noted for the diary ends that wait at once, and the spooler is
  // to have its patience before SIGKILL whatever the run was asked meanwhile.
  const Deadline deadline = now() + stop_patience;
  for (;;) {
    const pid_t waited = ::waitpid(spooler, &status, WNOHANG);
    if (waited == spooler || (waited < 0 && errno != EINTR)) throw PrinterError();
    if (now() >= deadline) break;
    std::this_thread::sleep_for(look_again);
  }
  // One that ignores SIGTERM is not left running after the run.
  ::kill(spooler, SIGKILL);
  while (::waitpid(spooler, &status, 0) < 0 && errno == EINTR) {
  }
  throw PrinterError();
}

}  // namespace korvalto::platform::linux_host
