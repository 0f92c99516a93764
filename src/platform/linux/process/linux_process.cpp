#include "platform/linux/process/linux_process.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

#include "platform/linux/descriptors.h"
#include "platform/linux/process/signals.h"
#include "platform/linux/terminal/locale_codeset.h"

namespace korvalto::platform::linux_host {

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

int LinuxProcess::standard_output_columns() const {
  constexpr int columns_without_terminal = 80;
  winsize size{};
  if (!is_terminal(STDOUT_FILENO) || ::ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) != 0 ||
      size.ws_col == 0) {
    return columns_without_terminal;
  }
  return size.ws_col;
}

bool LinuxProcess::locale_uses_utf8() const {
  return linux_host::locale_uses_utf8();
}

std::optional<std::string> LinuxProcess::current_directory() const {
  // glibc allocates a buffer as long as the path needs.
  char* const path = ::getcwd(nullptr, 0);
  if (path == nullptr) return std::nullopt;
  std::string directory(path);
  std::free(path);
  return directory;
}

void LinuxProcess::write_standard_output(std::string_view bytes) {
  // A standard output that is gone leaves no one to tell.
  write_fully(STDOUT_FILENO, bytes.data(), bytes.size());
}

void LinuxProcess::write_standard_error(std::string_view bytes) {
  write_fully(STDERR_FILENO, bytes.data(), bytes.size());
}

Signal LinuxProcess::take_signal() {
  // The step hook asks before every step: without a signal this costs no system call. The
  // terminal's signals (a resize, a stop) are carried out here too, between two steps.
  signals::serve_terminal_signals();
  return signals::take_noted();
}

}  // namespace korvalto::platform::linux_host
