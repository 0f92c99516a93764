/*
 * Checks that take_cursor_report() cuts one complete reply, ESC [ row ; column R, out of the typed
 * bytes and joins what stood around it, and that it changes nothing when there is no such reply.
 */
#include "platform/terminal/cursor_report.h"

#include <gtest/gtest.h>

namespace korvalto::platform::terminal {
namespace {

TEST(CursorReport, FoundAndTakenOutOfTheTypedBytes) {
  const struct {
    std::string bytes;
    int row;
    int column;
    std::string left;
  } cases[] = {
      {"\x1b[12;40R", 12, 40, ""},
      {"ab\x1b[3;1Rcd", 3, 1, "abcd"},
      {"\x1b[A\x1b[25;80R", 25, 80, "\x1b[A"},  // an arrow key typed before the reply
      {"\x1b[1;5C\x1b[2;7R\x1b", 2, 7, "\x1b[1;5C\x1b"},
  };
  for (const auto& c : cases) {
    std::string bytes = c.bytes;
    const auto position = take_cursor_report(bytes);
    ASSERT_TRUE(position) << c.bytes;
    EXPECT_EQ(position->row, c.row);
    EXPECT_EQ(position->column, c.column);
    EXPECT_EQ(bytes, c.left);
  }
}

TEST(CursorReport, IncompleteOrOtherSequencesAreLeftAlone) {
  // The non-empty cases each break the form in one place: cut short, no column, no row, another
  // final letter, no ESC [.
  for (std::string bytes : {"", "\x1b[5;", "\x1b[5;R", "\x1b[;5R", "\x1b[1;5C", "12;4R"}) {
    const std::string before = bytes;
    EXPECT_FALSE(take_cursor_report(bytes)) << before;
    EXPECT_EQ(bytes, before);
  }
}

}  // namespace
}  // namespace korvalto::platform::terminal
