#include "platform/linux/terminal/display_terminal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <initializer_list>
#include <utility>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr int own_description = O_RDWR | O_NOCTTY | O_CLOEXEC | O_NONBLOCK;

// `path` opened as a description of the run's own, when it is the terminal device `device`.
Descriptor open_again(const char* path, dev_t device) {
  Descriptor terminal(::open(path, own_description));
  struct stat opened {};
  if (!terminal.is_open() || ::fstat(terminal.get(), &opened) != 0 || !S_ISCHR(opened.st_mode) ||
      opened.st_rdev != device) {
    return {};
  }
  return terminal;
}

DisplayTerminal opened_for_the_run(Descriptor terminal) {
  DisplayTerminal display;
  display.fd = terminal.get();
  display.opened = std::move(terminal);
  return display;
}

}  // namespace

DisplayTerminal open_display_terminal() {
  if (!is_terminal(STDOUT_FILENO)) {
    return opened_for_the_run(Descriptor(::open("/dev/tty", own_description)));
  }
  struct stat output {};
  if (::fstat(STDOUT_FILENO, &output) == 0) {
    // The controlling terminal is open to every user of the session; standard output's own
    // device may belong to another (after su), which /proc then refuses.
    for (const char* path : {"/dev/tty", "/proc/self/fd/1"}) {
      if (Descriptor terminal = open_again(path, output.st_rdev); terminal.is_open()) {
        return opened_for_the_run(std::move(terminal));
      }
    }
  }
  DisplayTerminal own_output;
  own_output.fd = STDOUT_FILENO;
  own_output.waits = true;
  return own_output;
}

}  // namespace korvalto::platform::linux_host
