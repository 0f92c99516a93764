#pragma once

#include "platform/process.h"

namespace korvalto::platform::linux_host::signals {

// The one owner of the process's signal handlers. Nothing is installed and no descriptor is
// made until take_over(), which the first thing that needs the handlers calls: the terminal
// taken, a key read, a file opened for writing, a printer job. A run that ends before that
// (at the once-a-day gate) makes no signal call at all, and every signal keeps its default.
//
// From take_over() on:
// - SIGINT, SIGTERM and SIGHUP are noted and nothing more: take_noted() hands them to the
//   diary, which takes them at its next step hook or key wait, and wake_fd() turns readable.
//   The diary's end of program then closes its files and gives the terminal back.
// - Every other signal whose default action ends the process, a crash included, runs the
//   clean-up chain and then ends the process with the signal's default action, so that a
//   crash still dumps core. One that is ignored when the signals are taken over stays
//   ignored.
// - exit() and std::terminate run the clean-up chain too.

// The clean-ups of the chain, in the order it runs them: the temporary files are removed
// before the terminal is given back.
enum class CleanUp { remove_temporary_files, restore_terminal };

// Async-signal-safe, and harmless when it runs again with nothing left to do.
using CleanUpAction = void (*)() noexcept;

// Installs every handler, once; later calls do nothing.
void take_over();
// Puts `action` in the chain as `step` (replacing what was there) and takes over.
void set_clean_up(CleanUp step, CleanUpAction action);
// The oldest noted signal not yet taken, and forgets it; Signal::none when there is none.
// Installs nothing, and costs no system call while nothing is noted.
Signal take_noted();
// A descriptor that is readable while a noted signal waits to be taken, for poll() in a key
// wait; -1 when the process could not make one. Takes over.
int wake_fd();

}  // namespace korvalto::platform::linux_host::signals
