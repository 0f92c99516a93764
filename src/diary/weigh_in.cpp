// Today's weight from the keyboard.
#include "diary/diary.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::Step;
namespace stage = errors::stage;

std::vector<Step> Diary::weigh_in() {
  return {
      {stage::day, "place the request", [this] { screen_.place_cursor(6, 18); }},
      {stage::day, "ask for today's weight",
       [this] { screen_.print_text("Please enter today's weight,", LineEnd::yes); }},
      {stage::day, "place the allowance", [this] { screen_.place_cursor(7, 18); }},
      // The clothes allowance is only shown: no weight is ever corrected by it.
      {stage::day, "show the clothes allowance",
       [this] {
         screen_.print_text("add ", LineEnd::no);
         screen_.print_number(state_.clothes_allowance, LineEnd::no);
         screen_.print_text(" pounds if not dressed.", LineEnd::yes);
       }},
      {stage::day, "place the prompt", [this] { screen_.place_cursor(7, 49); }},
      // Any number the input accepts is taken, 0 and negative weights included.
      {stage::day, "read today's weight",
       [this] { state_.todays_weight = input_.number("", console::QuestionMark::shown); }},
      {stage::day, "place the pause line", [this] { screen_.place_cursor(9, 18); }},
      {stage::day, "think it over",
       [this] {
         screen_.print_text("Give me a minute to think this over, please.", LineEnd::yes);
       }},
  };
}

}  // namespace korvalto::diary
