#include "errors/step_engine.h"

#include <new>
#include <optional>
#include <stdexcept>

#include "errors/raised_error.h"

namespace korvalto::errors {

StepEngine::StepEngine(Hooks hooks) : hooks_(std::move(hooks)) {}

void StepEngine::install_handler(const Routine& handler) {
  handler_ = &handler;
}

void StepEngine::run(const Routine& routine) {
  Activation activation{&routine, 0};

  while (!run_ended_ && routine.has_step(activation.step)) {
    std::optional<std::uint16_t> raised;
    try {
      run_step(activation);
      continue;
    } catch (const RaisedError& error) {
      raised = error.code();
    } catch (const std::bad_alloc&) {
      raised = code::out_of_memory;
    } catch (const Resume& resume) {
      if (resume.routine != &routine) throw;  // it belongs to an activation further out
      activation.step = resume.step;
      continue;
    }
    // The trap runs outside the catch above, so that the handler's resume can be caught here.
    try {
      trap(*raised, {&routine, activation.step});
    } catch (const Resume& resume) {
      if (resume.routine != &routine) throw;
      activation.step = resume.step;
    }
  }
}

void StepEngine::run_step(Activation& activation) {
  current_ = {activation.routine, activation.step};
  if (hooks_.hook_allowed()) hooks_.step_hook();
  const Routine& routine = *activation.routine;
  const Step& step = routine[activation.step];
  if (step.action) {
    step.action();
    ++activation.step;
  } else if (step.test && !step.test()) {
    ++activation.step;
  } else {
    activation.step = routine.target_of(activation.step);
  }
}

void StepEngine::trap(std::uint16_t code, FailingPoint point) {
  last_error_code_ = code;
  const Stage stage = (*point.routine)[point.step].stage;
  const bool ordinary = code <= 255 && !is_start_up_failure(code);
  if (ordinary && !handler_running_) {
    failing_point_ = point;
    last_error_stage_ = stage;
    if (handler_ != nullptr) {
      handler_running_ = true;
      run(*handler_);
      if (run_ended_) return;
      // The handler leaves by a resume or by the end of program; running off its end is a
      // fault of the program.
      throw std::logic_error("the error handler ran off its end");
    }
  }
  hooks_.fatal_report(code, stage, point);
  throw std::logic_error("the fatal report returned");
}

void StepEngine::resume_at(StepRef step) {
  last_error_code_ = 0;
  handler_running_ = false;
  throw Resume{step.routine, step.index};
}

void StepEngine::resume_next() {
  last_error_code_ = 0;
  handler_running_ = false;
  throw Resume{failing_point_.routine, failing_point_.step + 1};
}

}  // namespace korvalto::errors
