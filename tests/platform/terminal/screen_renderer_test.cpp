#include "platform/terminal/screen_renderer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/terminal/sgr_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace korvalto::platform::terminal {
namespace {

// A small screen model: rows of text, every cell known in one attribute unless set otherwise.
struct Model {
  int width;
  int height;
  std::vector<Cell> cells;

  Model(int w, int h) : width(w), height(h), cells(static_cast<std::size_t>(w * h)) {}

  void put(int row, int column, std::string_view text, std::uint8_t attribute = 0x1E) {
    for (char c : text) {
      cells[static_cast<std::size_t>((row - 1) * width + column - 1)] = {
          static_cast<std::uint8_t>(c), attribute, true};
      ++column;
    }
  }
  ScreenImage image(int scrolled = 0, CursorShape cursor = CursorShape::hidden, int row = 1,
                    int column = 1) const {
    return {width, height, &cells, row, column, cursor, scrolled};
  }
};

TEST(SgrColours, PcAttributesAsSgr) {
  const struct {
    std::uint8_t attribute;
    std::string_view parameters;
  } cases[] = {
      {0x07, "0;37;40"},    // white on black
      {0x1E, "0;93;44"},    // yellow on blue
      {0x9E, "0;93;44;5"},  // blinking yellow on blue
      {0x9F, "0;97;44;5"},  // blinking bright white on blue
      {0x41, "0;34;41"},    // PC 1 is blue, PC 4 red
      {0x36, "0;33;46"},    // PC 6 brown, PC 3 cyan
      {0x08, "0;90;40"},    // grey
      {0x7D, "0;95;47"},    // light magenta on white
  };
  for (const auto& c : cases) EXPECT_EQ(sgr_parameters(c.attribute), c.parameters);
}

TEST(ScreenRenderer, FirstImageHidesTheCursorAndWritesEveryKnownCell) {
  Model model(3, 2);
  model.put(1, 1, "ab ");
  model.put(2, 1, "c", 0x07);
  ScreenRenderer renderer(3, 2, true);
  EXPECT_EQ(renderer.render(model.image()),
            "\x1b[?25l"
            "\x1b[1;1H\x1b[0;93;44mab "
            "\x1b[2;1H\x1b[0;37;40mc");
}

TEST(ScreenRenderer, SendsOnlyWhatChanged) {
  Model model(4, 2);
  model.put(1, 1, "abcd");
  model.put(2, 1, "efgh");
  ScreenRenderer renderer(4, 2, true);
  renderer.render(model.image());
  EXPECT_EQ(renderer.render(model.image()), "");
  model.put(2, 2, "X");
  model.put(2, 3, "Y", 0x9E);
  EXPECT_EQ(renderer.render(model.image()), "\x1b[2;2HX\x1b[0;93;44;5mY");
}

TEST(ScreenRenderer, SpaceOverAnUnknownCellIsSentAndUnknownCellsAreNot) {
  Model model(3, 2);
  ScreenRenderer renderer(3, 2, true);
  EXPECT_EQ(renderer.render(model.image()), "\x1b[?25l");
  model.put(2, 2, " ", 0x07);
  EXPECT_EQ(renderer.render(model.image()), "\x1b[2;2H\x1b[0;37;40m ");
}

TEST(ScreenRenderer, ScrollMovesTheDeviceRowsAndRepaintsOnlyTheNewRow) {
  Model model(2, 4);
  model.put(1, 1, "ab");
  model.put(2, 1, "cd");
  model.put(3, 1, "ef");
  model.put(4, 1, "zz");
  ScreenRenderer renderer(2, 4, true);
  renderer.render(model.image());
  model.put(1, 1, "cd");
  model.put(2, 1, "ef");
  model.put(3, 1, "  ");
  EXPECT_EQ(renderer.render(model.image(1)), "\x1b[1;3r\x1b[3;1H\n  ");
  // The region stays set; a scroll of more rows than the window holds repaints it all.
  model.put(1, 1, "  ");
  model.put(2, 1, "  ");
  EXPECT_EQ(renderer.render(model.image(5)), "\x1b[3;1H\n\n\n\x1b[1;1H  \x1b[2;1H  \x1b[3;1H  ");
}

TEST(ScreenRenderer, CursorIsShownOnlyWhileTheImageAsksForIt) {
  Model model(4, 2);
  model.put(1, 1, "ab");
  ScreenRenderer renderer(4, 2, true);
  EXPECT_EQ(renderer.render(model.image(0, CursorShape::thin, 1, 3)),
            "\x1b[?25l\x1b[1;1H\x1b[0;93;44mab\x1b[1;3H\x1b[5 q\x1b[?25h");
  EXPECT_EQ(renderer.render(model.image(0, CursorShape::thin, 1, 3)), "");
  model.put(1, 3, "c");
  EXPECT_EQ(renderer.render(model.image(0, CursorShape::block, 1, 4)),
            "\x1b[?25lc\x1b[1;4H\x1b[1 q\x1b[?25h");  // the cursor already stood at 1, 3
  EXPECT_EQ(renderer.render(model.image()), "\x1b[?25l");
}

TEST(ScreenRenderer, GlyphsAsUtf8OrAsciiStandIns) {
  Model model(3, 2);
  model.put(1, 1, "\xc9\xcd\x1b");
  model.put(2, 1, "\xba\x9b\x07");
  ScreenRenderer utf8(3, 2, true);
  EXPECT_EQ(utf8.render(model.image()), "\x1b[?25l\x1b[1;1H\x1b[0;93;44m╔═←\x1b[2;1H║¢•");
  ScreenRenderer ascii(3, 2, false);
  EXPECT_EQ(ascii.render(model.image()), "\x1b[?25l\x1b[1;1H\x1b[0;93;44m+-?\x1b[2;1H|??");
}

TEST(ScreenRenderer, FinishLeavesTheCursorAtTheStartOfALineOfItsOwn) {
  const std::string restore(sequences::restore_terminal);
  const std::string unconfined = "\x1b[r\x1b[0m";
  const struct {
    const char* what;
    int row, column;  // the model's cursor; 0 when nothing was rendered
    std::string bytes;
  } cases[] = {
      {"nothing rendered: nothing moves", 0, 0, restore},
      {"column 1 stays", 3, 1, unconfined + "\x1b[3;1H" + restore},
      {"a column further on goes to the next line", 2, 3, unconfined + "\x1b[2;3H\r\n" + restore},
      {"the pending wrap too", 2, 5, unconfined + "\x1b[2;4H\r\n" + restore},
  };
  for (const auto& c : cases) {
    Model model(4, 3);
    ScreenRenderer renderer(4, 3, true);
    if (c.row > 0) renderer.render(model.image(0, CursorShape::hidden, c.row, c.column));
    EXPECT_EQ(renderer.finish(), c.bytes) << c.what;
  }
}

TEST(ScreenRenderer, TheFirstClearMovesWhatTheTerminalShowedIntoItsScrollbackFirst) {
  Model model(3, 4);
  model.put(1, 1, "ab ");
  ScreenRenderer renderer(3, 4, true, 2);
  ScreenImage cleared = model.image();
  cleared.cleared = true;
  // Two line feeds on the bottom row, in the terminal's colours with no scroll region, carry
  // rows 1 and 2 off the top; then the model is painted as ever.
  EXPECT_EQ(renderer.render(cleared),
            "\x1b[?25l"
            "\x1b[r\x1b[0m\x1b[4;1H\n\n"
            "\x1b[1;1H\x1b[0;93;44mab ");
  model.put(1, 1, "c");
  EXPECT_EQ(renderer.render(cleared), "\x1b[1;1Hc");  // a later clear is painted alone
}

TEST(ScreenRenderer, ThePushReachesTheLowestRowTheRunWroteOn) {
  Model model(3, 4);
  ScreenRenderer renderer(3, 4, true, 1);
  model.put(3, 1, "E");
  renderer.render(model.image());
  ScreenImage cleared = model.image();
  cleared.cleared = true;
  EXPECT_EQ(renderer.render(cleared).substr(0, 22), "\x1b[?25l\x1b[r\x1b[0m\x1b[4;1H\n\n\n");
}

TEST(ScreenRenderer, AfterAChangeOfTheWindowEveryKnownCellIsPaintedAgain) {
  Model model(3, 2);
  model.put(1, 1, "abc");
  model.put(2, 1, "d");
  ScreenRenderer renderer(3, 2, true);
  ScreenImage cleared = model.image(0, CursorShape::thin, 2, 2);
  renderer.render(cleared);
  // Before the model was ever cleared, only the known cells: no erase.
  renderer.window_changed(2, 3);
  EXPECT_EQ(renderer.render(cleared),
            "\x1b[?25l\x1b[r\x1b[1;1H\x1b[0;93;44mabc\x1b[2;1Hd"
            "\x1b[2;2H\x1b[5 q\x1b[?25h");
  cleared.cleared = true;
  renderer.render(cleared);
  // Once every cell is known, from a blank window in the terminal's colours; the cursor is
  // placed and shown again. A window larger than the model keeps it in its top left corner.
  renderer.window_changed(5, 9);
  EXPECT_EQ(renderer.render(cleared),
            "\x1b[?25l\x1b[r\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;93;44mabc\x1b[2;1Hd"
            "\x1b[2;2H\x1b[5 q\x1b[?25h");
}

TEST(ScreenRenderer, AWindowSmallerThanTheModelShowsOnlyANoticeUntilItGrowsBack) {
  Model model(40, 3);
  model.put(1, 1, "a");
  ScreenRenderer renderer(40, 3, true);
  ScreenImage image = model.image(0, CursorShape::thin, 1, 2);
  image.cleared = true;
  renderer.render(image);
  renderer.window_changed(2, 30);
  const std::string notice = "\x1b[?25l\x1b[r\x1b[0m\x1b[2J\x1b[1;1HKORVALTO: this window is 30x2;";
  EXPECT_EQ(renderer.render(image), notice);  // cut to the window's width
  model.put(1, 2, "b");
  image.scrolled_lines = 1;  // no scroll region is set that the window cannot hold
  EXPECT_EQ(renderer.render(image), "");
  EXPECT_EQ(renderer.finish(), "\x1b[r\x1b[0m\x1b[2;1H" + std::string(sequences::restore_terminal));
  renderer.window_changed(3, 40);
  const std::string repainted = renderer.render(image);
  EXPECT_TRUE(repainted.starts_with("\x1b[?25l\x1b[r\x1b[0m\x1b[2J\x1b[1;1H\x1b[0;93;44mab"))
      << repainted;
  EXPECT_TRUE(repainted.ends_with("\x1b[1;2H\x1b[5 q\x1b[?25h")) << repainted;
}

}  // namespace
}  // namespace korvalto::platform::terminal
