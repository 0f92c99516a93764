#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string_view>
#include <utility>
#include <vector>

namespace korvalto::errors {

// The stage numbers by which an error is located, named once for the whole program.
using Stage = std::uint16_t;
namespace stage {
inline constexpr Stage first_steps = 0;  // before the configuration is read
inline constexpr Stage configuration = 100;
inline constexpr Stage history = 200;  // the history's date and the once-a-day gate
inline constexpr Stage day = 300;      // greeting, weigh-in, scan, report, two of the verdicts
inline constexpr Stage lost_weight = 400;
inline constexpr Stage lost_weight_monochrome = 405;
inline constexpr Stage lost_weight_praise = 410;
// The write-back, and every step of the error handler and of the frame, which stand after it.
inline constexpr Stage write_back = 500;
}  // namespace stage

// The routines of the program; a failing point's address names the routine by this number.
using RoutineId = std::uint16_t;
namespace routine {
inline constexpr RoutineId day = 1;
inline constexpr RoutineId frame = 2;
inline constexpr RoutineId handler = 3;
}  // namespace routine

// One step of the flow: the unit in which an error is located and at whose start the flow
// resumes. Each cursor placement, colour change, clear, beep, tone, frame, file operation,
// input and test is a step; a print of several items up to its line end is one step.
//
// A step either acts (`action`), or tests (`test`: when it holds, the flow goes on at the step
// named `target`), or goes on at `target` unconditionally (neither). Targets are names that
// the routine resolves when it is built.
struct Step {
  // An acting step.
  Step(Stage step_stage, std::string_view step_name, std::function<void()> step_action)
      : stage(step_stage), name(step_name), action(std::move(step_action)) {}
  Step(Stage step_stage, std::string_view step_name, std::function<bool()> step_test,
       std::string_view step_target)
      : stage(step_stage), name(step_name), test(std::move(step_test)), target(step_target) {}

  Stage stage = stage::first_steps;
  std::string_view name;  // unique within its routine
  std::function<void()> action;
  std::function<bool()> test;
  std::string_view target;
};

// A test step: when `holds` is true the flow goes on at `target`, else at the next step.
Step test(Stage stage, std::string_view name, std::function<bool()> holds, std::string_view target);
// A step that goes on at `target`.
Step go_to(Stage stage, std::string_view name, std::string_view target);
// The head of a block of steps: the steps from the next one up to `after_block` run only when
// `holds` is true; otherwise the flow goes on at `after_block`.
Step block_if(Stage stage, std::string_view name, std::function<bool()> holds,
              std::string_view after_block);

class Routine;

// A step of a routine, found by name when the program is built.
struct StepRef {
  const Routine* routine = nullptr;
  std::size_t index = 0;
};

// A sequence of steps run by the engine: the day's program, or a routine that a step calls
// (the double-line frame, the error handler). Building it checks the table: names unique, every
// target a step of the routine, every step either acting or testing or going somewhere. A
// fault there is a fault of the program, thrown as std::logic_error when the routine is built,
// which every run and every test of the program does first.
class Routine {
 public:
  Routine(RoutineId id, std::string_view name, std::vector<Step> steps);
  // Steps capture the objects that own them; a routine stays where it was built.
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  RoutineId id() const { return id_; }
  std::string_view name() const { return name_; }
  std::size_t size() const { return steps_.size(); }
  const Step& operator[](std::size_t index) const { return steps_[index]; }
  // The step a test or a go-to of step `index` leads to.
  std::size_t target_of(std::size_t index) const { return targets_[index]; }
  // The step called `step_name`; an unknown name is a fault of the program (std::logic_error).
  StepRef step(std::string_view step_name) const;

 private:
  std::size_t index_of(std::string_view step_name) const;

  RoutineId id_;
  std::string_view name_;
  std::vector<Step> steps_;
  std::vector<std::size_t> targets_;
};

// Where an error arose: the step of a routine that was running.
struct FailingPoint {
  const Routine* routine = nullptr;
  std::size_t step = 0;
};

}  // namespace korvalto::errors
