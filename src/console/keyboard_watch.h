#pragma once

namespace korvalto::console {

// The PC's control-key combinations, as a terminal sends them: Ctrl-C stands for Ctrl+Break,
// Ctrl-S for Ctrl+NumLock, Ctrl-P for Ctrl+PrtSc.
enum class ControlKey { break_key, pause, printer_echo };

// Takes the control keys out of the key stream and carries them out. The keyboard hands every
// control key to note(); service() runs at each step hook and while the line editor waits.
class KeyboardWatch {
 public:
  virtual ~KeyboardWatch() = default;

  // A control key arrived; only sets what is pending.
  virtual void note(ControlKey key) = 0;
  // Carries out what is pending: holds a pause, ends the run on a break or on a signal from
  // outside (never returns then).
  virtual void service() = 0;
  // The line editor's own break key, and the end of standard input while it waits: ends the
  // run with the break termination. Never returns.
  [[noreturn]] virtual void break_now() = 0;
};

}  // namespace korvalto::console
