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
// - SIGWINCH, SIGTSTP and SIGCONT concern the terminal. They are noted the same way (wake_fd()
//   turns readable) and carried out by serve_terminal_signals() in the program's own flow, at
//   its next key wait, pause, presentation or step hook, never inside the handler, so that
//   nothing is half-written: a resize repaints, a stop gives the terminal back and stops the
//   process with SIGTSTP's default action, a continue takes the terminal back. A SIGTSTP
//   that is ignored when the signals are taken over stays ignored. SIGTTIN and SIGTTOU keep
//   their default action, as for any terminal program.
// - exit() and std::terminate run the clean-up chain too.

// The clean-ups of the chain, in the order it runs them: the temporary files are removed
// before the terminal is given back.
enum class CleanUp { remove_temporary_files, restore_terminal };

// Async-signal-safe, and harmless when it runs again with nothing left to do.
using CleanUpAction = void (*)() noexcept;

// What the terminal does about the signals that concern it. Called in the program's flow.
class TerminalSignals {
 public:
  // The window may have another size.
  virtual void window_changed() = 0;
  // The process is about to stop: the terminal is given back as at the end of a run.
  virtual void give_back_for_stop() = 0;
  // The process goes on after a stop, or its stop was discarded (Linux discards it for an
  // orphaned process group), or it was continued: in the foreground the terminal is taken
  // back and repainted; in the background it is left alone until the next continue.
  virtual void continued() = 0;

 protected:
  ~TerminalSignals() = default;
};

// Installs every handler, once; later calls do nothing.
void take_over();
// Puts `action` in the chain as `step` (replacing what was there) and takes over.
void set_clean_up(CleanUp step, CleanUpAction action);
// The most urgent noted signal not yet taken, and forgets it (however often it was noted):
// a hang-up, else a termination, else an interrupt; Signal::none when there is none. One left
// behind is taken by the next call; wake_fd() is emptied here, so a key wait does not wake for
// it. Installs nothing, and costs no system call while nothing is noted.
Signal take_noted();
// A descriptor that is readable while a noted signal waits to be taken or served, for poll()
// in a key wait; -1 when the process could not make one. Takes over.
int wake_fd();
// Empties wake_fd(); a signal noted after it makes it readable again.
void clear_wake();
// Whether a SIGINT, SIGTERM or SIGHUP waits to be taken.
bool signal_noted();
// Whether a SIGTERM or SIGHUP has been noted in this run, taken or not: the run is ending, so
// nothing may keep it waiting for more than a moment (a terminal that takes no output, a
// spooler that reads nothing). Async-signal-safe; installs nothing.
bool ending_noted();
// The terminal hung up: noted as the SIGHUP it is. The kernel signals the hang-up only to the
// session's leader, and only after waking the process that reads the terminal; the reader
// notes it itself, so that every hang-up ends the run alike. Async-signal-safe.
void note_hang_up();

// The terminal that serve_terminal_signals() tells; nullptr for none.
void set_terminal(TerminalSignals* terminal);
// Carries out the terminal's noted signals: a stop (the terminal given back, then the process
// stopped with SIGTSTP's default action; when it goes on, or when the stop was discarded, the
// terminal is told it continued), a continue, a change of the window. Installs nothing, and
// costs no system call while nothing is noted.
void serve_terminal_signals();

}  // namespace korvalto::platform::linux_host::signals
