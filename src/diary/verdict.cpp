// The verdict on the change since the last stored weight: gained, unchanged or lost, each with
// its own text, colour, sound and frame. The three tests are made one after the other; exactly
// one of them holds.
#include "console/text_screen.h"
#include "diary/diary.h"
#include "errors/numeric_rules.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::block_if_step;
using errors::Step;
namespace stage = errors::stage;

std::vector<Step> Diary::verdict() {
  return {
      // The last weight of the history; with none stored, entry 0, which is always 0.
      {stage::day, "work out the change",
       [this] {
         state_.weight_change =
             errors::store(state_.todays_weight - state_.weight_list.entry(state_.weight_count));
       }},

      block_if_step(
          stage::day, "gained weight?", [this] { return state_.weight_change > 0; },
          "held weight?"),
      {stage::day, "place the scolding", [this] { screen_.place_cursor(17, 31); }},
      {stage::day, "scold the user",
       [this] {
         screen_.print_text("Baad boy, ", LineEnd::no);
         screen_.print_text(state_.user_name, LineEnd::no);
         screen_.print_text("....", LineEnd::no);
       }},
      // The tone plays on while the run goes on; the end of program cuts it short.
      {stage::day, "sound the low tone", [this] { tone_player_.tone(40, 59.0f); }},
      {stage::day, "place the warning", [this] { screen_.place_cursor(16, 15); }},
      {stage::day, "warn the user",
       [this] {
         screen_.print_text(" You can't keep this up or  I'll call you ", LineEnd::no);
         screen_.print_text(state_.fat_person_name, LineEnd::no);
       }},
      // Rows 15 to 18 enclose both lines, as the lost-weight frame does.
      {stage::day, "frame the scolding", [this] { frame_.draw(12, 68, 15, 18); }},

      block_if_step(
          stage::day, "held weight?", [this] { return state_.weight_change == 0; }, "lost weight?"),
      {stage::day, "place the encouragement", [this] { screen_.place_cursor(17, 23); }},
      {stage::day, "encourage the user",
       [this] { screen_.print_text("At least you are holding your own!", LineEnd::no); }},

      block_if_step(
          stage::day, "lost weight?", [this] { return state_.weight_change < 0; },
          "delete the backup"),
      {stage::lost_weight, "place the praise", [this] { screen_.place_cursor(17, 31); }},
      block_if_step(
          stage::lost_weight, "colour praise?", [this] { return state_.colour_flag != 0; },
          "monochrome praise"),
      {stage::lost_weight, "blinking yellow on blue", [this] { screen_.set_colours(30, 1); }},
      errors::go_to_step(stage::lost_weight, "praise colour chosen", "praise the user"),
      {stage::lost_weight_monochrome, "monochrome praise",
       [this] { screen_.set_colours(31); }},  // blinking bright white, the background kept
      {stage::lost_weight_praise, "praise the user",
       [this] { screen_.print_text("That's great Dovik!", LineEnd::no); }},
      {stage::lost_weight_praise, "praise beep", [this] { screen_.beep(); }},
      {stage::lost_weight_praise, "place the good work", [this] { screen_.place_cursor(18, 29); }},
      {stage::lost_weight_praise, "keep up the good work",
       [this] { screen_.print_text("Keep up the good work.", LineEnd::no); }},
      {stage::lost_weight_praise, "frame the praise", [this] { frame_.draw(28, 52, 16, 19); }},
      {stage::lost_weight_praise, "end the blinking", [this] { screen_.set_colours(7, 0); }},
      block_if_step(
          stage::lost_weight_praise, "colour screen again?",
          [this] { return state_.colour_flag != 0; }, "delete the backup"),
      {stage::lost_weight_praise, "yellow on blue again", [this] { screen_.set_colours(14, 1); }},
  };
}

}  // namespace korvalto::diary
