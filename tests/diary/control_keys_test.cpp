#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

class ControlKeysTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
    history(std::string(yesterday) + "\r\n 180 \r\n");
  }
};

TEST_F(ControlKeysTest, CtrlPEchoesTheConsoleToThePrinterUntilTheEnd) {
  keys.type(
      "\x10"
      "185\r");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(printer.jobs.size(), 1u);
  // Everything shown from the Ctrl-P on: the typed line, its line end, the lines after it.
  const std::string blanks(74, ' ');
  EXPECT_EQ(printer.jobs[0].substr(0, 127),
            "185\r\n"
            "Give me a minute to think this over, please.\r\n" +
                blanks + "\r\n");
  EXPECT_NE(printer.jobs[0].find("\r\nTodays weight is  185 \r\n"), std::string::npos);
  EXPECT_EQ(text_at(7, 28), "Todays weight is  185");  // the control key never reached the line
  EXPECT_EQ(process.standard_error, "");
}

// A job the spooler refuses at the end of the run is told on standard error once the terminal
// is given back, and makes the run a failed one; a run that failed already keeps its code.
TEST_F(ControlKeysTest, AJobTheSpoolerRefusesAtTheEndIsALineOnStandardError) {
  printer.refusal = "the print spooler lp refused the printer echo's job (exit code 3)";
  const struct {
    const char* what;
    const char* keys;
    int exit_code;
    std::string line;
    std::string history;
  } endings[] = {
      {"a day's weigh-in",
       "\x10"
       "185\r",
       1,
       "korvalto: the print spooler lp refused the printer echo's job (exit code 3); the diary "
       "itself ended as it should\n",
       std::string(today) + "\r\n 180 \r\n 185 \r\n"},
      {"a break",
       "\x10"
       "18\x03",
       130, "korvalto: the print spooler lp refused the printer echo's job (exit code 3)\n",
       std::string(yesterday) + "\r\n 180 \r\n"},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.what);
    history(std::string(yesterday) + "\r\n 180 \r\n");
    process.standard_error.clear();
    keys.type(ending.keys);
    EXPECT_EQ(run(), ending.exit_code);
    EXPECT_EQ(process.standard_error, ending.line);
    EXPECT_EQ(files.bytes("KORVALTO.DAT"), ending.history);
  }
}

// A spooler gets the echo a line at a time, not a character at a time.
TEST_F(ControlKeysTest, TheEchoGoesToThePrinterALineAtATime) {
  keys.type(
      "\x10"
      "185\r");
  EXPECT_EQ(run(), 0);
  ASSERT_EQ(printer.jobs.size(), 1u);
  std::string joined;
  for (std::size_t i = 0; i < printer.sends.size(); ++i) {
    const std::string& send = printer.sends[i];
    joined += send;
    // Each send one whole line, its line end last; only the last may be the line in progress
    // at the end of the job, with no line end at all.
    const std::size_t line_end = send.find("\r\n");
    const bool whole_line = line_end != std::string::npos && line_end + 2 == send.size();
    const bool line_in_progress = i + 1 == printer.sends.size() && line_end == std::string::npos;
    EXPECT_TRUE(whole_line || line_in_progress) << i << ": " << ::testing::PrintToString(send);
  }
  EXPECT_EQ(joined, printer.jobs[0]);
  EXPECT_EQ(printer.sends.front(), "185\r\n");
}

TEST_F(ControlKeysTest, CtrlPTwiceEndsTheJob) {
  keys.type(
      "1\x10"
      "8\x10"
      "5\r");
  run();
  ASSERT_EQ(printer.jobs.size(), 1u);
  EXPECT_EQ(printer.jobs[0], "8");
  EXPECT_EQ(text_at(7, 28), "Todays weight is  185");
}

TEST_F(ControlKeysTest, APrinterThatIsNotReadyRaises24) {
  printer.ready = false;
  keys.type(
      "\x10"
      "185\r");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(7, 49), "? Error number =  24");
}

TEST_F(ControlKeysTest, ABreakTypedDuringAStepIsTakenAtTheNextStepHook) {
  keys.type_ahead("\x03");
  EXPECT_EQ(run(), 130);
  // The colours opened the screen; the hook before the clear found the break, so it stands
  // where the shell left the cursor.
  EXPECT_EQ(text_at(12, 1, 80), "*Break*");
  EXPECT_EQ(text_at(13, 1, 80), "Hit any key to return to system");
  EXPECT_EQ(text_at(4, 1, 80), "");
}

TEST_F(ControlKeysTest, ThePauseShowsWhatWasPrintedBeforeIt) {
  keys.type_ahead("\x13");  // seen by the step hook after the colours opened the screen
  keys.type("x180\r");
  int presented_before_the_first_wait = -1;
  keys.on_wait = [&] {
    if (presented_before_the_first_wait < 0) presented_before_the_first_wait = display.presents;
  };
  run();
  EXPECT_EQ(text_at(7, 28), "Todays weight is  180");
  EXPECT_EQ(presented_before_the_first_wait, 1);
}

}  // namespace
}  // namespace korvalto::diary
