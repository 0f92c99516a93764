#pragma once

#include <cstdint>
#include <memory>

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

  // Draws the frame through the engine, so an error names the frame's own step.
  void draw(std::int16_t left, std::int16_t right, std::int16_t top, std::int16_t bottom);

 private:
  struct Corners {
    std::int16_t left = 0, right = 0, top = 0, bottom = 0;
    std::int16_t row = 0, last_side_row = 0;
    std::string edge;
  };

  TextScreen& screen_;
  errors::StepEngine& engine_;
  Corners at_;
  errors::Routine routine_;
};

}  // namespace korvalto::console
