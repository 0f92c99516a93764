#pragma once

#include <termios.h>

#include <string_view>

namespace korvalto::platform::linux_host {

// Puts the terminal back however the process ends short of SIGKILL: its restore is the last
// step of the clean-up chain of the signals (signals.h), which runs at exit(), at
// std::terminate and on every signal that ends the process, a crash included.

// From now on, an unexpected end writes `restore_bytes` (at most 256 bytes; kept as a copy) to
// `fd` and sets its modes back to `saved_modes`. Armed before the modes are changed, so that
// no moment is left in which an end could leave them changed.
void arm_terminal_guard(int fd, const termios& saved_modes, std::string_view restore_bytes);
// The run has given the terminal back itself; nothing more to do.
void disarm_terminal_guard();

}  // namespace korvalto::platform::linux_host
