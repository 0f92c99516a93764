#pragma once

#include <cstdint>
#include <string>

#include "console/text_screen.h"
#include "errors/step.h"
#include "errors/step_engine.h"

namespace korvalto::console {

// The double-line frame as a routine of steps, every one at stage 500 wherever it is drawn
// from: corners, sides, then the edges, each a cursor placement and a print in the current
// colours. The cursor ends on the bottom row, right column. Coordinates are whole numbers;
// their sums and differences raise 6 outside 16 bits, and right = left raises 5 (an edge of
// -1 characters).
class DoubleLineFrame {
 public:
  DoubleLineFrame(TextScreen& screen, errors::StepEngine& engine);
  // Its steps capture the frame itself.
  DoubleLineFrame(const DoubleLineFrame&) = delete;
  DoubleLineFrame& operator=(const DoubleLineFrame&) = delete;

  // Draws the frame through the engine, so an error names the frame's own step.
  void draw(std::int16_t left, std::int16_t right, std::int16_t top, std::int16_t bottom);

 private:
  // The frame being drawn, and the routine's own variables.
  struct Drawing {
    std::int16_t left = 0, right = 0, top = 0, bottom = 0;
    std::int16_t row = 0;            // the side row being drawn
    std::int16_t last_side_row = 0;  // taken once, before the sides
    std::string edge;
  };

  // The frame's steps, built when it is first drawn.
  std::vector<errors::Step> frame_steps();

  TextScreen& screen_;
  errors::StepEngine& engine_;
  Drawing at_;
  errors::Routine routine_;
};

}  // namespace korvalto::console
