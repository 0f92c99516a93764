#include "platform/linux/terminal/display_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr int own_description = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// `path` opened as a description of the run's own, when it is the terminal device `device`.
int open_again(const char* path, dev_t device) {
  const int fd = ::open(path, own_description);
  if (fd < 0) return -1;
  struct stat opened {};
  if (::fstat(fd, &opened) != 0 || !S_ISCHR(opened.st_mode) || opened.st_rdev != device) {
    ::close(fd);
    return -1;
  }
  return fd;
}

}  // namespace

DisplayTerminal open_display_terminal() {
  if (!is_terminal(STDOUT_FILENO)) {
    const int fd = ::open("/dev/tty", own_description);
    return {fd, fd >= 0, false};
  }
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) == 0) {
    // The controlling terminal is open to every user of the session; standard output's own
    // device may belong to another (after su), which /proc then refuses.
    for (const char* path : {"/dev/tty", "/proc/self/fd/1"}) {
      if (const int fd = open_again(path, output.st_rdev); fd >= 0) return {fd, true, false};
    }
  }
  return {STDOUT_FILENO, false, true};
}

}  // namespace korvalto::platform::linux_host
