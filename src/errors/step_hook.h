#pragma once

namespace korvalto::errors {

// The step hook: what keeps the control keys and the signals from outside live between the
// steps of the flow and between the slices of a wait. The keyboard watch is the one; a wait
// below the flow (the tone player's, for the tone before) calls it between its slices, so that
// Ctrl-C, Ctrl-S and Ctrl-P act while a tone sounds.
class StepHook {
 public:
  virtual ~StepHook() = default;

  // Looks at the keys typed since the last look, without waiting, and carries out what is
  // pending. May end the run (ProgramEnd: a break, a SIGTERM) or raise an error (24: the
  // printer echo switched on with no printer ready); the caller's state must allow either.
  virtual void step_hook() = 0;
};

}  // namespace korvalto::errors
