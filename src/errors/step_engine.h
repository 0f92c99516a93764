#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "errors/step.h"

namespace korvalto::errors {

// Runs the flow step by step and is the error trap: an error raised in a step abandons the
// rest of that step and enters the installed error handler, or ends the run with the fatal
// report when the handler may not take it. The handler comes back into the flow by resuming at
// a named step or at the step after the failing one; resuming restarts a step from its start.
class StepEngine {
 public:
  struct Hooks {
    // Runs before a step: services the control keys. Errors it raises belong to that step.
    std::function<void()> step_hook;
    // Whether the step hook may run now: not while an output file is open, so that a break
    // never cuts a file short.
    std::function<bool()> hook_allowed;
    // Reports an error the handler may not take and ends the run; never returns.
    std::function<void(std::uint16_t code, Stage stage, FailingPoint point)> fatal_report;
  };

  explicit StepEngine(Hooks hooks);

  // From now on every ordinary error raised while the handler is not running enters `handler`.
  // The routine must outlive the run.
  void install_handler(const Routine& handler);

  // Runs `routine` from its first step until it runs off its last; a step may call run() for
  // a routine of its own (the frame). Ends early by end_run(), or by an exception that is not
  // an error (the end of program).
  void run(const Routine& routine);

  // Ends the run once the step that asks it returns: no further step of any routine runs, and
  // every run() returns. The diary's own ends use it, so that the end of a run at the
  // once-a-day gate costs no exception.
  void end_run() { run_ended_ = true; }
  bool run_ended() const { return run_ended_; }

  // The handler's two ways back into the flow. Each clears the last error code and the
  // handler-running flag; the last error stage keeps its value.
  [[noreturn]] void resume_at(StepRef step);
  [[noreturn]] void resume_next();

  std::uint16_t last_error_code() const { return last_error_code_; }
  // Widened to 32 bits: the handler compares it with 100 and 500.
  std::uint32_t last_error_stage() const { return last_error_stage_; }
  bool handler_running() const { return handler_running_; }
  // The diary's own ends set the last error code to 0 before the end of program.
  void clear_last_error_code() { last_error_code_ = 0; }
  // The step that runs now, or ran last: where the end of program reports an error of its own.
  FailingPoint current_point() const { return current_; }
  Stage current_stage() const {
    return current_.routine ? (*current_.routine)[current_.step].stage : stage::first_steps;
  }

 private:
  struct Activation {
    const Routine* routine;
    std::size_t step = 0;
  };
  // Thrown by the resume operations to reach the activation that runs the target routine.
  struct Resume {
    const Routine* routine;
    std::size_t step;
  };

  void run_step(Activation& activation);
  // The trap for an error raised in `point`: enters the handler or ends with the fatal report.
  // Returns only by the Resume that the handler throws.
  void trap(std::uint16_t code, FailingPoint point);

  Hooks hooks_;
  const Routine* handler_ = nullptr;
  bool handler_running_ = false;
  bool run_ended_ = false;
  std::uint16_t last_error_code_ = 0;
  std::uint16_t last_error_stage_ = 0;
  FailingPoint failing_point_;
  FailingPoint current_;
};

}  // namespace korvalto::errors
