/*
 * Builds and checks the tables of steps that the flow follows. A routine given its steps at once
 * is checked in its constructor; one given parts builds the next when an index beyond the built
 * steps is asked for, while finding a target or a name builds them all. Targets become indices
 * after the last part, since a step may lead into a later one. A fault in the table leaves as
 * std::logic_error through table_fault().
 */
#include "errors/step.h"

#include <stdexcept>
#include <string>
#include <utility>

namespace korvalto::errors {
namespace {

[[noreturn]] void table_fault(std::string_view routine, std::string_view what,
                              std::string_view step) {
  throw std::logic_error(std::string(routine) + ": " + std::string(what) + " \"" +
                         std::string(step) + "\"");
}

}  // namespace

Step test_step(Stage stage, std::string_view name, std::function<bool()> holds,
               std::string_view target) {
  return {stage, name, std::move(holds), target};
}

Step go_to_step(Stage stage, std::string_view name, std::string_view target) {
  return {stage, name, std::function<bool()>{}, target};
}

Step block_if_step(Stage stage, std::string_view name, std::function<bool()> holds,
                   std::string_view after_block) {
  // Inverted because a test step jumps when its test holds: a false holds() goes to `after_block`,
  // a true one falls into the block.
  return test_step(
      stage, name, [holds = std::move(holds)] { return !holds(); }, after_block);
}

Routine::Routine(RoutineId id, std::string_view name, std::vector<Step> steps)
    : id_(id), name_(name) {
  add(std::move(steps));
  resolve_targets();
}

Routine::Routine(RoutineId id, std::string_view name, PartByPart, std::vector<Part> parts)
    : id_(id), name_(name), parts_(std::move(parts)) {
  // Without parts build_next_part() never runs, and it is what otherwise resolves the targets.
  if (parts_.empty()) resolve_targets();
}

std::size_t Routine::size() const {
  build_all();
  return steps_.size();
}

bool Routine::has_step(std::size_t index) const {
  while (index >= steps_.size() && parts_built_ < parts_.size()) build_next_part();
  return index < steps_.size();
}

const Step& Routine::operator[](std::size_t index) const {
  // Called only to build the parts up to `index`; its answer is dropped, so the caller must pass
  // an index the routine has.
  has_step(index);
  return steps_[index];
}

std::size_t Routine::target_of(std::size_t index) const {
  // Filled only once the last part is built. An acting step's entry is 0, which does not mean that
  // it leads to the first step.
  build_all();
  return targets_[index];
}

void Routine::build_next_part() const {
  // The part is taken out first: its function may be gone once it has run.
  const Part part = std::move(parts_[parts_built_]);
  // Counted before the part runs: its function has been moved out and must not be called again,
  // even when the part or its check throws.
  ++parts_built_;
  add(part());
  if (parts_built_ == parts_.size()) resolve_targets();
}

void Routine::build_all() const {
  while (parts_built_ < parts_.size()) build_next_part();
}

// Checks each new step against itself and against every step before it.
void Routine::add(std::vector<Step> part) const {
  for (Step& step : part) {
    if (step.name.empty()) {
      table_fault(name_, "a step without a name after",
                  steps_.empty() ? std::string_view{} : steps_.back().name);
    }
    for (const Step& earlier : steps_) {
      if (earlier.name == step.name) table_fault(name_, "two steps called", step.name);
    }
    if (step.action && step.test) table_fault(name_, "a step that both acts and tests:", step.name);
    if (step.action && !step.target.empty()) {
      table_fault(name_, "an acting step with a target:", step.name);
    }
    if (!step.action && step.target.empty()) {
      table_fault(name_, "a step that neither acts nor goes anywhere:", step.name);
    }
    // Added one by one, so that the next step of the same part is compared with this one too.
    steps_.push_back(std::move(step));
  }
}

void Routine::resolve_targets() const {
  targets_.assign(steps_.size(), 0);
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (!steps_[i].action) targets_[i] = index_of(steps_[i].target);
  }
}

std::size_t Routine::index_of(std::string_view step_name) const {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].name == step_name) return i;
  }
  table_fault(name_, "no step called", step_name);
}

StepRef Routine::step(std::string_view step_name) const {
  build_all();
  return {this, index_of(step_name)};
}

}  // namespace korvalto::errors
