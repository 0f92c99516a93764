// The start of a day: the configuration, the once-a-day gate, the greeting.
#include "diary/diary.h"
#include "files/date_text.h"
#include "files/text_operations.h"

namespace korvalto::diary {

using errors::Step;

std::vector<Step> Diary::start_up() {
  return {
      {0, "install the error handler", [this] { engine_.install_handler(handler_); }},

      {100, "open the configuration",
       [this] { channels_.open("KORVALTO.CFG", 1, -1, files::FileMode::input); }},
      {100, "read the user name", [this] { state_.user_name = channels_.read_text_item(1); }},
      {100, "read the clothes allowance",
       [this] { state_.clothes_allowance = channels_.read_number_item(1); }},
      {100, "read the fat-person name",
       [this] { state_.fat_person_name = channels_.read_text_item(1); }},
      {100, "read the goal weight", [this] { state_.goal_weight = channels_.read_number_item(1); }},
      {100, "read the colour flag", [this] { state_.colour_flag = channels_.read_number_item(1); }},
      {100, "close the configuration", [this] { channels_.close(1); }},

      {200, "open the history",
       [this] { channels_.open("KORVALTO.DAT", 1, -1, files::FileMode::input); }},
      {200, "read the stored date", [this] { state_.stored_date = channels_.read_text_item(1); }},
      // Later starts on the same day end here: nothing shown, nothing written.
      {200, "once-a-day gate",
       [this] {
         if (files::text_equal(files::today_date_text(platform_.clock), state_.stored_date)) {
           engine_.clear_last_error_code();
           errors::end_program(errors::Ending::diary);
         }
       }},

      {300, "set the weight sum to 0", [this] { state_.weight_sum = 0; }},
      {300, "choose the colours",
       [this] {
         if (state_.colour_flag != 0) screen_.set_colours(14, 1);
       }},
      {300, "clear the screen", [this] { screen_.clear(); }},
      {300, "draw the main frame", [this] { frame_.draw(2, 78, 2, 19); }},
      {300, "place the greeting", [this] { screen_.place_cursor(4, 30); }},
      {300, "greet the user",
       [this] {
         screen_.print_text("Good Morning, ", false);
         screen_.print_text(state_.user_name, true);
       }},
      {300, "greeting beep", [this] { screen_.beep(); }},
  };
}

}  // namespace korvalto::diary
