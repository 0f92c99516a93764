/*
 * Draws frames on a text screen backed by a recording display, then checks the rows, colours and
 * cursor. Each frame is drawn as the one step of a routine run by the step engine, so an error
 * raised in it reaches the fixture's handler. That handler stores the code and stage in fatal and
 * ends the program, which draw() catches, leaving the test free to inspect what was drawn so far.
 */
#include "console/double_line_frame.h"

#include <gtest/gtest.h>

#include "errors/program_end.h"
#include "errors/raised_error.h"
#include "support/fake_platform.h"

namespace korvalto::console {
namespace {

class DoubleLineFrameTest : public ::testing::Test {
 protected:
  // The order of these members matters: screen is built on display, and frame on screen and
  // engine.
  testing::RecordingDisplay display;
  TextScreen screen{display};
  std::vector<std::pair<std::uint16_t, errors::Stage>> fatal;
  errors::StepEngine engine{{[] {}, [] { return true; },
                             [this](std::uint16_t code, errors::Stage stage, errors::FailingPoint) {
                               fatal.emplace_back(code, stage);
                               errors::end_program(errors::Ending::fatal_report);
                             }}};
  DoubleLineFrame frame{screen, engine};

  // Draws the frame from a step of stage 300, as the greeting does.
  void draw(std::int16_t left, std::int16_t right, std::int16_t top, std::int16_t bottom) {
    errors::Routine caller{
        1, "caller", {{300, "draw", [&] { frame.draw(left, right, top, bottom); }}}};
    try {
      engine.run(caller);
    } catch (const errors::ProgramEnd&) {
    }
  }

  std::string row(int r) { return screen.row_text(r); }
};

TEST_F(DoubleLineFrameTest, TheMainFrameInTheCurrentColours) {
  screen.set_colours(14, 1);
  screen.clear();
  draw(2, 78, 2, 19);
  EXPECT_TRUE(fatal.empty());
  // Columns 3 to 77 lie between the corners: 78 - 2 - 1 = 75.
  const std::string edge(75, '\xCD');
  EXPECT_EQ(row(2), " \xC9" + edge + "\xBB  ");
  for (int r = 3; r <= 18; ++r) {
    EXPECT_EQ(row(r), " \xBA" + std::string(75, ' ') + "\xBA  ") << r;
  }
  EXPECT_EQ(row(19), " \xC8" + edge + "\xBC  ");
  // Background 1 in the high half, foreground 14 in the low: 1 * 16 + 14 = 0x1E.
  EXPECT_EQ(screen.cell(2, 2).attribute, 0x1E);
  EXPECT_EQ(screen.cell(19, 78).attribute, 0x1E);
  EXPECT_EQ(screen.cursor_row(), 19);
  EXPECT_EQ(screen.cursor_column(), 78);  // after the bottom edge
}

TEST_F(DoubleLineFrameTest, NarrowAndFlatFrames) {
  screen.clear();
  draw(10, 11, 5, 8);  // right = left + 1: empty edges
  EXPECT_EQ(row(5).substr(9, 2), "\xC9\xBB");
  EXPECT_EQ(row(6).substr(9, 2), "\xBA\xBA");
  EXPECT_EQ(row(8).substr(9, 2), "\xC8\xBC");

  draw(20, 25, 12, 13);  // bottom = top + 1: no side rows
  EXPECT_EQ(row(12).substr(19, 6), "\xC9\xCD\xCD\xCD\xCD\xBB");
  EXPECT_EQ(row(13).substr(19, 6), "\xC8\xCD\xCD\xCD\xCD\xBC");
  EXPECT_TRUE(fatal.empty());
}

TEST_F(DoubleLineFrameTest, RightEqualToLeftDrawsCornersAndSidesThenRaisesFiveAtStage500) {
  screen.clear();
  draw(30, 30, 5, 8);
  ASSERT_EQ(fatal.size(), 1u);
  // Code 5 comes with stage 500, not with the 300 of the step that called draw.
  EXPECT_EQ(fatal[0], (std::pair<std::uint16_t, errors::Stage>{5, 500}));
  EXPECT_EQ(row(5)[29], '\xBB');  // the right corner covers the left one
  EXPECT_EQ(row(6)[29], '\xBA');
  EXPECT_EQ(row(8)[29], '\xBC');
}

}  // namespace
}  // namespace korvalto::console
