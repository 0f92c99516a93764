#include "platform/linux/terminal/terminal_guard.h"

#include <algorithm>
#include <csignal>

#include "platform/linux/descriptors.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {
namespace {

// Everything the restore needs, ready before any trouble: it runs inside signal handlers.
volatile std::sig_atomic_t armed = 0;
int guarded_fd = -1;
termios guarded_modes{};
char restore_buffer[256];
std::size_t restore_length = 0;

// A terminal that takes nothing more must not hang the end.
constexpr int restore_patience_ms = 1000;

void restore_now() noexcept {
  if (!armed) return;
  armed = 0;
  write_fully(guarded_fd, restore_buffer, restore_length, restore_patience_ms);
  ::tcsetattr(guarded_fd, TCSANOW, &guarded_modes);
}

}  // namespace

void arm_terminal_guard(int fd, const termios& saved_modes, std::string_view restore_bytes) {
  armed = 0;
  signals::set_clean_up(signals::CleanUp::restore_terminal, restore_now);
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
