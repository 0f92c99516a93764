// Today's weight from the keyboard.
#include "diary/diary.h"

namespace korvalto::diary {

using errors::Step;

std::vector<Step> Diary::weigh_in() {
  return {
      {300, "place the request", [this] { screen_.place_cursor(6, 18); }},
      {300, "ask for today's weight",
       [this] { screen_.print_text("Please enter today's weight,", true); }},
      {300, "place the allowance", [this] { screen_.place_cursor(7, 18); }},
      // The clothes allowance is only shown: no weight is ever corrected by it.
      {300, "show the clothes allowance",
       [this] {
         screen_.print_text("add ", false);
         screen_.print_number(state_.clothes_allowance, false);
         screen_.print_text(" pounds if not dressed.", true);
       }},
      {300, "place the prompt", [this] { screen_.place_cursor(7, 49); }},
      // Any number the input accepts is taken, 0 and negative weights included.
      {300, "read today's weight",
       [this] { state_.todays_weight = input_.number("", console::QuestionMark::shown); }},
      {300, "place the pause line", [this] { screen_.place_cursor(9, 18); }},
      {300, "think it over",
       [this] { screen_.print_text("Give me a minute to think this over, please.", true); }},
  };
}

}  // namespace korvalto::diary
