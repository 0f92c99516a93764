#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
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

// The builders of the steps that test or go somewhere (an acting step is a Step as it is built).
// A test step: when `holds` is true the flow goes on at `target`, else at the next step.
Step test_step(Stage stage, std::string_view name, std::function<bool()> holds,
               std::string_view target);
// A step that goes on at `target`.
Step go_to_step(Stage stage, std::string_view name, std::string_view target);
// The head of a block of steps: the steps from the next one up to `after_block` run only when
// `holds` is true; otherwise the flow goes on at `after_block`.
Step block_if_step(Stage stage, std::string_view name, std::function<bool()> holds,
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
//
// A routine may also be built part by part, each part a function that lists its steps: a part
// is built when the flow first reaches it (or a step is looked up by name), and checked then
// against the parts before it; the targets are checked once the last part is built. A run that
// ends early (at the day's own gate, the diary in use, the first run's questions answered) so
// builds only the steps it runs, and a run without an error never builds the error handler's:
// the korvalto command ends most same-day starts before the day's program, but the program's
// own early ends and its weigh-ins still gain (doc/performance.md measures it). Steps keep their
// place in memory while later parts are added.
class Routine {
 public:
  // The steps of one part, in order.
  using Part = std::function<std::vector<Step>()>;
  // Tells the routine built part by part.
  struct PartByPart {};

  Routine(RoutineId id, std::string_view name, std::vector<Step> steps);
  Routine(RoutineId id, std::string_view name, PartByPart, std::vector<Part> parts);
  // Steps capture the objects that own them; a routine stays where it was built.
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;

  RoutineId id() const { return id_; }
  std::string_view name() const { return name_; }
  // Builds every part.
  std::size_t size() const;
  // Whether the routine has a step `index`, building the parts up to it.
  bool has_step(std::size_t index) const;
  const Step& operator[](std::size_t index) const;
  // The step a test or a go-to of step `index` leads to.
  std::size_t target_of(std::size_t index) const;
  // The step called `step_name`; an unknown name is a fault of the program (std::logic_error).
  StepRef step(std::string_view step_name) const;

 private:
  // Building on first use changes nothing the routine stands for: its table is the same.
  void build_next_part() const;
  void build_all() const;
  void add(std::vector<Step> part) const;
  void resolve_targets() const;
  std::size_t index_of(std::string_view step_name) const;

  RoutineId id_;
  std::string_view name_;
  mutable std::deque<Step> steps_;
  mutable std::vector<std::size_t> targets_;
  mutable std::vector<Part> parts_;  // the parts still to build, from parts_built_ on
  mutable std::size_t parts_built_ = 0;
};

// Where an error arose: the step of a routine that was running.
struct FailingPoint {
  const Routine* routine = nullptr;
  std::size_t step = 0;
};

}  // namespace korvalto::errors
