#pragma once

#include <cstdint>
#include <functional>
#include <string_view>
#include <vector>

namespace korvalto::errors {

// The stage numbers by which an error is located: 0 before the configuration is read, then
// 100, 200, 300, 400, 405, 410, and 500 for the write-back, the error handler and the frame.
using Stage = std::uint16_t;

// One step of the flow: the unit in which an error is located and at whose start the flow
// resumes. Each cursor placement, colour change, clear, beep, tone, frame, file operation,
// input and test is a step; a print of several items up to its line end is one step.
struct Step {
  Stage stage = 0;
  std::string_view name;  // unique within its routine; jumps and resumes name it
  std::function<void()> body;
};

// A sequence of steps run by the engine: the day's program, or a routine that a step calls
// (the double-line frame, the error handler).
struct Routine {
  std::uint16_t id = 0;  // the segment of a failing point's address
  std::string_view name;
  std::vector<Step> steps;

  // The index of the step called `step_name`; an unknown name is a fault of the program.
  std::size_t index_of(std::string_view step_name) const;
};

// Where an error arose: the step of a routine that was running.
struct FailingPoint {
  const Routine* routine = nullptr;
  std::size_t step = 0;
};

}  // namespace korvalto::errors
