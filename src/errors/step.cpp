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

Step test(Stage stage, std::string_view name, std::function<bool()> holds,
          std::string_view target) {
  return {stage, name, std::move(holds), target};
}

Step go_to(Stage stage, std::string_view name, std::string_view target) {
  return {stage, name, std::function<bool()>{}, target};
}

Step block_if(Stage stage, std::string_view name, std::function<bool()> holds,
              std::string_view after_block) {
  return test(
      stage, name, [holds = std::move(holds)] { return !holds(); }, after_block);
}

Routine::Routine(RoutineId id, std::string_view name, std::vector<Step> steps)
    : id_(id), name_(name), steps_(std::move(steps)), targets_(steps_.size(), 0) {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    if (step.name.empty())
      table_fault(name_, "a step without a name after", i > 0 ? steps_[i - 1].name : "");
    for (std::size_t j = 0; j < i; ++j) {
      if (steps_[j].name == step.name) table_fault(name_, "two steps called", step.name);
    }
  }
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    const Step& step = steps_[i];
    const bool goes_somewhere = !step.action;
    if (step.action && step.test) table_fault(name_, "a step that both acts and tests:", step.name);
    if (!goes_somewhere && !step.target.empty()) {
      table_fault(name_, "an acting step with a target:", step.name);
    }
    if (goes_somewhere) {
      if (step.target.empty())
        table_fault(name_, "a step that neither acts nor goes anywhere:", step.name);
      targets_[i] = index_of(step.target);
    }
  }
}

std::size_t Routine::index_of(std::string_view step_name) const {
  for (std::size_t i = 0; i < steps_.size(); ++i) {
    if (steps_[i].name == step_name) return i;
  }
  table_fault(name_, "no step called", step_name);
}

StepRef Routine::step(std::string_view step_name) const {
  return {this, index_of(step_name)};
}

}  // namespace korvalto::errors
