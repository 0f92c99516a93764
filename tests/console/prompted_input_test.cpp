/*
 * Scripted keys are typed into a number or line prompt, and the returned value, the text left on
 * the rows and the final cursor are compared. Most cases build their own WeighIn, which wires a
 * recording display, the screen, the keys and the editor into one PromptedInput. The keys have to
 * be queued before the input is called, because the call returns only once an entry is taken or a
 * break leaves it. The row numbers expected after a refused entry fix the layout of message and
 * repeated prompt.
 */
#include "console/prompted_input.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "console/line_editor.h"
#include "console/text_screen.h"
#include "support/console_keys.h"
#include "support/fake_platform.h"

namespace korvalto::console {
namespace {

using testing::RecordingDisplay;
using testing::ScriptedKeys;

// For an empty or all-blank text the search returns npos, and npos + 1 wraps to 0, so the result
// is empty. "? " becomes "?".
std::string without_trailing_blanks(const std::string& text) {
  return text.substr(0, text.find_last_not_of(' ') + 1);
}

// The weigh-in: the prompt is empty, the question mark shown, the cursor at row 7, column 49.
struct WeighIn {
  // This runs after all the members below are built, so the screen already exists. A test that
  // needs another start places the cursor again before the input.
  WeighIn() { screen.place_cursor(7, 49); }

  // The text of `row` from column `column` to the end of the row, trailing blanks dropped.
  std::string shown(int row, int column = 1) {
    // Screen columns count from 1 and string offsets from 0: column 49 is offset 48.
    return without_trailing_blanks(
        screen.row_text(row).substr(static_cast<std::size_t>(column - 1)));
  }

  // The order of these members matters: each is built from ones declared above it, and they are
  // destroyed in reverse.
  RecordingDisplay display;
  TextScreen screen{display};
  testing::ConsoleKeys console_keys{screen};
  ScriptedKeys& keys = console_keys.keys;
  LineEditor editor{screen, console_keys.watch};
  PromptedInput input{screen, editor};
};

TEST(PromptedNumberInput, AcceptsOneNumberAndBlanks) {
  struct Case {
    const char* typed;
    float value;
  };
  // Blanks inside an entry are dropped rather than ending the number, so "185 190" is the single
  // number 185190. An entry with nothing in it counts as 0. Both fractions and whole numbers here
  // are exact in a float, so plain equality is enough.
  const Case cases[] = {
      {"185.5", 185.5f}, {"", 0},    {"   ", 0},      {"1 8 5", 185}, {"185 190", 185190},
      {"  185  ", 185},  {"-3", -3}, {"1.85E2", 185}, {"0", 0},       {"185.", 185},
  };
  for (const Case& c : cases) {
    WeighIn weigh_in;
    weigh_in.keys.type(std::string(c.typed) + "\r");
    EXPECT_EQ(weigh_in.input.number("", QuestionMark::shown), c.value) << c.typed;
    // "? " at columns 49 and 50, the entry from 51, then the line end.
    EXPECT_EQ(weigh_in.shown(7, 49), without_trailing_blanks("? " + std::string(c.typed)))
        << c.typed;
    EXPECT_EQ(weigh_in.screen.cursor_row(), 8) << c.typed;
    EXPECT_EQ(weigh_in.screen.cursor_column(), 1) << c.typed;
  }
}

TEST(PromptedNumberInput, AsksAgainAfterRedoFromStart) {
  for (const char* typed : {"185,190", "abc", "185 lbs", "185.5.5"}) {
    WeighIn weigh_in;
    // Both entries are queued at once, since the input asks again without returning to the test in
    // between.
    weigh_in.keys.type(std::string(typed) + "\r185\r");
    EXPECT_EQ(weigh_in.input.number("", QuestionMark::shown), 185) << typed;
    EXPECT_EQ(weigh_in.shown(7, 49), "? " + std::string(typed)) << typed;
    // Enter moves from row 7 to row 8, and one more line end puts the message on row 9, leaving
    // row 8 blank.
    EXPECT_EQ(weigh_in.shown(8), "") << typed;
    EXPECT_EQ(weigh_in.shown(9), "Redo from start") << typed;
    // The prompt again at column 1 of the row after, not at its first place.
    EXPECT_EQ(weigh_in.shown(10), "? 185") << typed;
    EXPECT_EQ(weigh_in.screen.cursor_row(), 11) << typed;
  }
}

TEST(PromptedNumberInput, AnErrorOfTheConversionIsShownBeforeRedoFromStart) {
  struct Case {
    const char* typed;
    const char* message;
  };
  // 1E39 lies beyond the largest float, about 3.4E38. The extra message takes row 9, which pushes
  // "Redo from start" and the new prompt down one row each.
  const Case cases[] = {{"1E39", "Overflow"}, {"1.5%", "Type mismatch"}};
  for (const Case& c : cases) {
    WeighIn weigh_in;
    weigh_in.keys.type(std::string(c.typed) + "\r1\r");
    EXPECT_EQ(weigh_in.input.number("", QuestionMark::shown), 1) << c.typed;
    EXPECT_EQ(weigh_in.shown(8), "") << c.typed;
    EXPECT_EQ(weigh_in.shown(9), c.message) << c.typed;
    EXPECT_EQ(weigh_in.shown(10), "Redo from start") << c.typed;
    EXPECT_EQ(weigh_in.shown(11), "? 1") << c.typed;
  }
}

TEST(PromptedNumberInput, AsksAgainAsOftenAsItTakes) {
  WeighIn weigh_in;
  // The first refusal uses rows 7 to 9 and asks again on row 10. The second leaves row 11 blank,
  // needs two message rows, 12 and 13, and asks again on row 14.
  weigh_in.keys.type("x\r1E39\r7\r");
  EXPECT_EQ(weigh_in.input.number("", QuestionMark::shown), 7);
  EXPECT_EQ(weigh_in.shown(9), "Redo from start");
  EXPECT_EQ(weigh_in.shown(10), "? 1E39");
  EXPECT_EQ(weigh_in.shown(12), "Overflow");
  EXPECT_EQ(weigh_in.shown(13), "Redo from start");
  EXPECT_EQ(weigh_in.shown(14), "? 7");
}

TEST(PromptedNumberInput, APromptWithoutTheQuestionMarkIsShownAgainWhole) {
  WeighIn weigh_in;
  weigh_in.screen.place_cursor(5, 1);
  weigh_in.keys.type("abc\r150\r");
  EXPECT_EQ(weigh_in.input.number("Enter your GOAL weight. ", QuestionMark::left_out), 150);
  EXPECT_EQ(weigh_in.shown(5), "Enter your GOAL weight. abc");
  EXPECT_EQ(weigh_in.shown(7), "Redo from start");
  EXPECT_EQ(weigh_in.shown(8), "Enter your GOAL weight. 150");
}

TEST(PromptedNumberInput, StayingOnTheLineMakesNoLineEnd) {
  WeighIn weigh_in;
  weigh_in.keys.type("5\r");
  EXPECT_EQ(weigh_in.input.number("", QuestionMark::shown, AfterEnter::stay_on_line), 5);
  EXPECT_EQ(weigh_in.screen.cursor_row(), 7);
  // "? " fills columns 49 and 50 and the 5 fills column 51, so the cursor rests at 52.
  EXPECT_EQ(weigh_in.screen.cursor_column(), 52);
}

TEST(PromptedNumberInput, ABreakWhileTypingLeavesWithoutAValue) {
  WeighIn weigh_in;
  // Code 3 arrives in the second entry, after "abc" was refused and with "18" half typed, so the
  // break is tested while asking again.
  weigh_in.keys.type("abc\r18\x03");
  EXPECT_TRUE(testing::breaks([&] { weigh_in.input.number("", QuestionMark::shown); }));
}

TEST(PromptedLineInput, KeepsTheWholeLine) {
  // Commas, quotes and blanks at either end are ordinary characters here, and an empty line is a
  // valid answer, not a reason to ask again.
  for (const char* typed : {"Smith, John", "   ", "", "\"Bob\" 'the' builder, "}) {
    WeighIn weigh_in;
    weigh_in.screen.place_cursor(5, 1);
    weigh_in.keys.type(std::string(typed) + "\r");
    EXPECT_EQ(weigh_in.input.line("Please enter name you are called. "), typed);
    EXPECT_EQ(weigh_in.shown(5),
              without_trailing_blanks("Please enter name you are called. " + std::string(typed)));
    EXPECT_EQ(weigh_in.screen.cursor_row(), 6);
    EXPECT_EQ(weigh_in.screen.cursor_column(), 1);
  }
}

// A line the caller refuses is asked again: its reason on the next row at column 1, the prompt
// again below it, as often as it takes; the line taken is returned as typed.
TEST(PromptedLineInput, AsksAgainWithTheReasonWhileTheLineIsRefused) {
  WeighIn weigh_in;
  weigh_in.screen.place_cursor(5, 1);
  weigh_in.keys.type("\"Al\rAl, \"B\"\r  Al, Bo \r");
  std::vector<std::string> asked;
  // Returning nullopt takes the line. The reasons are string literals, so the returned views stay
  // valid after the lambda ends.
  const auto refusal = [&asked](std::string_view line) -> std::optional<std::string_view> {
    asked.emplace_back(line);
    if (line.find('"') == std::string_view::npos) return std::nullopt;
    // The line was recorded above, so the size is 1 at the first refusal and 2 at the second.
    return asked.size() == 1 ? "No quote, please" : "Still a quote";
  };
  EXPECT_EQ(weigh_in.input.line("Name? ", refusal), "  Al, Bo ");
  EXPECT_EQ(asked, (std::vector<std::string>{"\"Al", "Al, \"B\"", "  Al, Bo "}));
  EXPECT_EQ(weigh_in.shown(5), "Name? \"Al");
  EXPECT_EQ(weigh_in.shown(6), "No quote, please");
  EXPECT_EQ(weigh_in.shown(7), "Name? Al, \"B\"");
  EXPECT_EQ(weigh_in.shown(8), "Still a quote");
  // The trailing blank is dropped only by shown(); the returned line above still has it.
  EXPECT_EQ(weigh_in.shown(9), "Name?   Al, Bo");
  EXPECT_EQ(weigh_in.screen.cursor_row(), 10);
  EXPECT_EQ(weigh_in.screen.cursor_column(), 1);
}

}  // namespace
}  // namespace korvalto::console
