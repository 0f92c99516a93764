/*
 * Feeds a print job to a child `lp` process over a socket pair and judges it by the exit status.
 * start_job() opens the job, print() converts and sends text, and end_job() closes the socket,
 * which ends lp's input, then waits for it.
 */
#include "platform/linux/linux_printer.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "platform/code_page_437.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/signals.h"

extern char** environ;

namespace korvalto::platform::linux_host {
namespace {

// Code page 437 to UTF-8, keeping the line end's carriage return and line feed as they are.
std::string utf8_text(std::string_view text) {
  std::string converted;
  for (char byte : text) {
    if (byte == '\r' || byte == '\n') {
      converted += byte;
    } else {
      // Byte 0x82 is negative where char is signed; the cast makes it 130 again.
      converted += glyph_utf8(static_cast<std::uint8_t>(byte));
    }
  }
  return converted;
}

}  // namespace

LinuxPrinter::~LinuxPrinter() {
  try {
    end_job();
  } catch (const PrinterError&) {
  }
}

void LinuxPrinter::start_job() {
  if (job_fd_ >= 0) return;
  signals::take_over();
  // A socket rather than a pipe: writing to a spooler that has gone then fails with EPIPE
  // (MSG_NOSIGNAL) instead of raising SIGPIPE.
  int ends[2];
  if (::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends) != 0) throw PrinterError();
  ::shutdown(ends[0], SHUT_RD);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  // The copy on standard input survives the exec; both original ends close there, so lp sees end
  // of input once end_job() closes the job's end.
  posix_spawn_file_actions_adddup2(&actions, ends[1], STDIN_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  char lp[] = "lp";
  char quiet[] = "-s";
  char* arguments[] = {lp, quiet, nullptr};
  pid_t child = -1;
  const int spawned = ::posix_spawnp(&child, lp, &actions, nullptr, arguments, environ);
  posix_spawn_file_actions_destroy(&actions);
  ::close(ends[1]);
  if (spawned != 0) {
    ::close(ends[0]);
    throw PrinterError();
  }
  // Set only once lp has started: after a failed start print() throws and end_job() returns at
  // once.
  job_fd_ = ends[0];
  spooler_ = child;
}

void LinuxPrinter::print(std::string_view text) {
  if (job_fd_ < 0) throw PrinterError();
  const std::string bytes = utf8_text(text);
  if (write_fully(job_fd_, bytes.data(), bytes.size(), wait_for_ever,
                  Transfer::send_without_sigpipe) != WriteStatus::complete) {
    throw PrinterError();
  }
}

void LinuxPrinter::end_job() {
  if (job_fd_ < 0) return;
  ::close(job_fd_);
  // Cleared before the wait, so a throw below leaves no job for the destructor to end again.
  job_fd_ = -1;
  int status = 0;
  pid_t waited;
  do {
    waited = ::waitpid(spooler_, &status, 0);
  } while (waited < 0 && errno == EINTR);
  spooler_ = -1;
  // An lp killed by a signal has no exit code and counts as failed.
  if (waited < 0 || !WIFEXITED(status) || WEXITSTATUS(status) != 0) throw PrinterError();
}

}  // namespace korvalto::platform::linux_host
