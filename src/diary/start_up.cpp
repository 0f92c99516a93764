// The start of a day: the configuration, the once-a-day gate, the greeting.
#include "diary/diary.h"
#include "files/date_text.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::Step;
namespace stage = errors::stage;

std::vector<Step> Diary::start_up() {
  const HistoryChannelSteps history = history_channel_steps();
  return {
      {stage::first_steps, "install the error handler",
       [this] { engine_.install_handler(handler_); }},
      // Two runs in one directory (two terminals opened at login) would both weigh in and
      // write the history: the second one ends here, before the configuration is read, with
      // nothing drawn and nothing written. Where the host cannot lock, the run goes on unlocked.
      {stage::first_steps, "lock the diary",
       [this] {
         if (platform_.files.lock_directory() == platform::DirectoryLock::in_use) {
           platform_.process.write_standard_error(diary_in_use_text);
           end_the_day();
         }
       }},
      // --again: the day starts over from the history of before today's weigh-in.
      {stage::first_steps, "undo today's weigh-in",
       [this] {
         if (start_ == Start::again) undo_todays_weigh_in();
       }},

      {stage::configuration, "open the configuration",
       [this] { channel_.open("KORVALTO.CFG", files::FileMode::input); }},
      {stage::configuration, "read the user name",
       [this] { state_.user_name = channel_.read_text_item(); }},
      {stage::configuration, "read the clothes allowance",
       [this] { state_.clothes_allowance = channel_.read_number_item(); }},
      {stage::configuration, "read the fat-person name",
       [this] { state_.fat_person_name = channel_.read_text_item(); }},
      {stage::configuration, "read the goal weight",
       [this] { state_.goal_weight = channel_.read_number_item(); }},
      {stage::configuration, "read the colour flag",
       [this] { state_.colour_flag = channel_.read_number_item(); }},
      {stage::configuration, "close the configuration", [this] { channel_.close(); }},

      // Before the gate, so that a later start of the day mends a month log out of step with
      // the history too; it shows nothing and stops nothing.
      {stage::history, "mend the month log", [this] { mend_the_month_log(); }},
      // The history's steps on the channel stand beside its scan (history_scan.cpp).
      history.open,
      history.read_the_date,
      // Later starts on the same day end here: nothing shown, nothing written. The dates are
      // compared byte for byte, without case folding or trimming.
      {stage::history, "once-a-day gate",
       [this] {
         if (files::today_date_text(platform_.clock) == state_.stored_date) {
           end_the_day();
         }
       }},

      {stage::day, "set the weight sum to 0", [this] { state_.weight_sum = 0; }},
      {stage::day, "choose the colours",
       [this] {
         if (state_.colour_flag != 0) screen_.set_colours(14, 1);
       }},
      {stage::day, "clear the screen", [this] { screen_.clear(); }},
      {stage::day, "draw the main frame", [this] { frame_.draw(2, 78, 2, 19); }},
      {stage::day, "place the greeting", [this] { screen_.place_cursor(4, 30); }},
      {stage::day, "greet the user",
       [this] {
         screen_.print_text("Good Morning, ", LineEnd::no);
         screen_.print_text(state_.user_name, LineEnd::yes);
       }},
      {stage::day, "greeting beep", [this] { screen_.beep(); }},
  };
}

}  // namespace korvalto::diary
