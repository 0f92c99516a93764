/*
 * Runs are cut short at the weight prompt by Ctrl-C, a signal or the end of the input. SetUp
 * stores a history of the day before, so each run gets past the date check and as far as that
 * prompt. No test types Enter, so no weight is taken; what counts is the exit code and where the
 * break text and the key prompt appear.
 */
#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

class TerminationTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
    history(std::string(yesterday) + "\r\n 180 \r\n");
  }
};

TEST_F(TerminationTest, CtrlCAtThePromptBreaksAfterTheTypedTextWithTheKeyPromptBelow) {
  keys.type("18\x03");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(text_at(7, 49), "? 18*Break*");
  EXPECT_EQ(text_at(8, 1), "Hit any key to return to system");
  EXPECT_EQ(state().todays_weight, 0.0f);
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
}

TEST_F(TerminationTest, TheKeyPromptIsLeftOutWhenEitherStandardHandleIsRedirected) {
  // Exactly one handle is redirected in each pass: standard input in the first, standard output in
  // the second.
  for (bool input_redirected : {true, false}) {
    SCOPED_TRACE(input_redirected);
    process.input_console = !input_redirected;
    process.output_console = input_redirected;
    process.standard_output.clear();
    keys.type("18\x03");
    EXPECT_EQ(run(), 130);
    // Both places are searched, because the break text goes to standard output when that is
    // redirected and to the screen otherwise.
    const std::string everything = process.standard_output + row(8);
    EXPECT_EQ(everything.find("Hit any key"), std::string::npos);
  }
}

TEST_F(TerminationTest, WithStandardOutputRedirectedTheBreakGoesThere) {
  process.output_console = false;
  keys.type("18\x03");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(process.standard_output, "*Break*");
}

// The codes are 128 plus the signal's number, such as 128 + 15 = 143 for terminate; an interrupt
// also prints *Break*, as Ctrl-C does.
TEST_F(TerminationTest, SignalsAtThePromptEndTheRunAtOnceWithoutTheKeyPrompt) {
  struct Case {
    platform::Signal signal;
    int exit_code;
  } cases[] = {{platform::Signal::terminate, 143},
               {platform::Signal::hang_up, 129},
               {platform::Signal::interrupt, 130}};
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.signal));
    keys.type("18");
    keys.signal_here(process, c.signal);
    const int code = run();
    EXPECT_EQ(code, c.exit_code);
    EXPECT_EQ(display.calls.back(), "close");
    if (c.signal == platform::Signal::interrupt) {
      EXPECT_EQ(text_at(7, 49), "? 18*Break*");
    } else {
      EXPECT_EQ(text_at(7, 49), "? 18");
      EXPECT_EQ(text_at(8, 3), "");
    }
  }
}

TEST_F(TerminationTest, TheEndOfInputWhileTheEditorWaitsIsABreak) {
  keys.type("18");
  EXPECT_EQ(run(), 130);
  EXPECT_EQ(state().todays_weight, 0.0f);
}

}  // namespace
}  // namespace korvalto::diary
