#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "console/double_line_frame.h"
#include "console/line_editor.h"
#include "console/prompted_input.h"
#include "console/text_screen.h"
#include "console/tone_player.h"
#include "diary/run_state.h"
#include "errors/keyboard_watch.h"
#include "errors/printer_echo.h"
#include "errors/program_end.h"
#include "errors/standard_output.h"
#include "errors/step.h"
#include "errors/step_engine.h"
#include "files/channel.h"
#include "files/file_management.h"
#include "platform/platform.h"
#include "platform/terminal/key_reader.h"

namespace korvalto::diary {

// The smallest terminal the diary's screens fit: the main frame reaches column 78 and the
// write-back places the cursor on row 22 (the bottom line of a 22-row screen). The first run
// places no cursor: its longest line (the donation line) has 65 characters and its text
// scrolls on a screen of any height.
inline constexpr console::ScreenSize smallest_screen{78, 22};

// Where the error handler restarts the history rewrite after error 55: a step of the write-back.
inline constexpr std::string_view history_rewrite_entry = "open the new history";
// The one line on standard error of a run that finds the diary locked by another run.
inline constexpr std::string_view diary_in_use_text =
    "korvalto: the diary in this directory is in use in another terminal\n";

// How a run starts.
enum class Start {
  day,    // the diary as always: a new day's weigh-in, or the silent end at the gate
  again,  // today's weigh-in undone first (--again), then the day as if it had never been
};

// One run of the diary: read the configuration, pass the once-a-day gate, greet, weigh in,
// scan the history; every way out goes through the one end of program.
class Diary {
 public:
  explicit Diary(platform::Platform& platform, Start start = Start::day);
  // The steps capture the diary itself.
  Diary(const Diary&) = delete;
  Diary& operator=(const Diary&) = delete;

  // Runs the day and returns the exit code.
  int run();
  // The figures of the run, as the flow left them.
  const RunState& state() const { return state_; }

 private:
  // The parts of the day, each a list of steps in the order the program runs them.
  std::vector<errors::Step> start_up();
  std::vector<errors::Step> weigh_in();
  std::vector<errors::Step> history_scan();
  std::vector<errors::Step> report();
  std::vector<errors::Step> verdict();
  std::vector<errors::Step> write_back();
  std::vector<errors::Step> first_run();
  std::vector<errors::Step> error_handler();
  // The day's program: the parts in their order, each built when the flow first reaches it.
  std::vector<errors::Routine::Part> day();
  // The steps that hold the history on the channel through the day, kept beside the scan that
  // reads its weights: the start-up opens it and reads its date, the report closes it.
  struct HistoryChannelSteps {
    errors::Step open;
    errors::Step read_the_date;
    errors::Step close;
  };
  HistoryChannelSteps history_channel_steps();

  // Checks made before the first step: NO87.
  void start_up_checks();
  // Puts the history of before today's weigh-in back in the history's place, so that the day
  // weighs in again; where there is no weigh-in to undo, says why in one line on standard
  // error and ends the run (Ending::refused) with nothing drawn or written.
  void undo_todays_weigh_in();
  // Ends the run (Ending::refused); the end of program says why, "korvalto: " and `why` in one
  // line on standard error, once the terminal is given back.
  [[noreturn]] void refuse(std::string why);
  // Writes the month log again where it is out of step with the history: a month log whose line
  // is of the history's own date, a first of a month, with a weight other than the history's
  // last (a run cut short between the new history and the month log). It then holds the line
  // the write-back writes for the history. Makes no month log and changes no other; raises
  // nothing and shows nothing, the month log left as it was where it cannot be read or written.
  void mend_the_month_log();
  // The month log's line on the channel open for it: `date_text`, the zone separator and
  // `weight`, one statement. Raises what the channel's writes raise.
  void write_the_months_line(std::string_view date_text, errors::Single weight);
  // Closes the channel, gives the key prompt after a fatal report or a break, puts the
  // screen back; returns the exit code of `how`.
  int end_of_program(errors::Ending how);
  // Returns how the run ends after it: a signal while it waits changes that.
  errors::Ending key_prompt(errors::Ending how);
  // The fatal report of an error the handler may not take, on its own lines at the cursor:
  // the trap's, and the end of program's for an error of its own closing.
  void show_fatal_report(std::uint16_t code, errors::Stage stage, errors::FailingPoint point);
  // The trap's: shows the report and ends the run.
  [[noreturn]] void fatal_report(std::uint16_t code, errors::Stage stage,
                                 errors::FailingPoint point);
  // A counting loop that is a pause: counts exactly, then waits `duration` in all.
  void busy_wait(errors::Single& counter, errors::Extended limit,
                 std::chrono::milliseconds duration);
  // The diary's own ends: the last error code is 0, and the end of program follows once the
  // step that calls it returns (the last thing that step does).
  void end_the_day();

  platform::Platform& platform_;
  Start start_;
  console::TonePlayer tone_player_;
  console::TextScreen screen_;
  errors::StandardOutput output_;
  errors::PrinterEcho printer_echo_;
  platform::terminal::KeyReader key_reader_;
  errors::KeyboardWatch keyboard_;
  console::LineEditor editor_;
  console::PromptedInput input_;
  files::Channel channel_;
  files::FileManagement file_management_;
  errors::StepEngine engine_;
  console::DoubleLineFrame frame_;
  RunState state_;
  std::string refusal_;  // why a refused run ended
  errors::Routine program_;
  errors::Routine handler_;
};

}  // namespace korvalto::diary
