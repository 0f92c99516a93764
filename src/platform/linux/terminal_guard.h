#pragma once

#include <termios.h>

#include <string_view>

namespace korvalto::platform::linux_host {

// Puts the terminal back however the process ends short of SIGKILL: at exit(), at
// std::terminate, and on a fatal signal (a crash included), whose handler restores the terminal
// and then lets the signal take its default course. Signals that already have a handler (the
// process's own SIGINT, SIGTERM, SIGHUP) are left to it.

// From now on, an unexpected end writes `restore_bytes` (at most 256 bytes; kept as a copy) to
// `fd` and sets its modes back to `saved_modes`.
void arm_terminal_guard(int fd, const termios& saved_modes, std::string_view restore_bytes);
// The run has given the terminal back itself; nothing more to do.
void disarm_terminal_guard();

}  // namespace korvalto::platform::linux_host
