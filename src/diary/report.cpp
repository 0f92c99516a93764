// Today's figures: the average and the kept count, then the report that replaces the
// weigh-in lines.
#include "console/text_screen.h"
#include "diary/diary.h"
#include "errors/numeric_rules.h"
#include "files/weight_list.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::Step;
namespace stage = errors::stage;

namespace {

// The rows of the weigh-in are blanked inside the main frame only.
const std::string report_blanks = console::repeated_characters(74, ' ');

}  // namespace

std::vector<Step> Diary::report() {
  const errors::Stage s = stage::day;
  return {
      // The mean of every stored weight and today's, summed and divided in extended, rounded to
      // the nearest whole number there, and stored. No 16-bit range applies: a diary in grams
      // (80000) has an average as well, and a mean of singles is never too large for one.
      {s, "work out the average",
       [this] {
         state_.average_weight = errors::store(errors::nearest_whole(
             errors::divide(state_.weight_sum + state_.todays_weight, state_.weight_count + 1)));
       }},
      {s, "count the kept weights", [this] { state_.kept_count = state_.weight_count; }},
      {s, "keep at most 30",
       [this] {
         if (state_.kept_count > files::kept_weight_limit) {
           state_.kept_count = files::kept_weight_limit;
         }
       }},
      // The last of the history's steps on the channel (history_scan.cpp).
      history_channel_steps().close,

      {s, "place the first blanks", [this] { screen_.place_cursor(6, 3); }},
      {s, "blank the request", [this] { screen_.print_text(report_blanks, LineEnd::yes); }},
      {s, "place the second blanks", [this] { screen_.place_cursor(7, 3); }},
      {s, "blank the prompt", [this] { screen_.print_text(report_blanks, LineEnd::yes); }},
      {s, "place the third blanks", [this] { screen_.place_cursor(9, 3); }},
      {s, "blank the pause line", [this] { screen_.print_text(report_blanks, LineEnd::yes); }},

      {s, "place today's weight", [this] { screen_.place_cursor(7, 28); }},
      {s, "show today's weight",
       [this] {
         screen_.print_text("Todays weight is ", LineEnd::no);
         screen_.print_number(state_.todays_weight, LineEnd::yes);
       }},
      {s, "place the lowest", [this] { screen_.place_cursor(9, 18); }},
      {s, "show the lowest",
       [this] {
         screen_.print_text("Lowest  weight in last 30 days was ", LineEnd::no);
         screen_.print_number(state_.lowest_weight, LineEnd::no);
       }},
      {s, "place the highest", [this] { screen_.place_cursor(10, 18); }},
      {s, "show the highest",
       [this] {
         screen_.print_text("Highest weight in last 30 days was ", LineEnd::no);
         screen_.print_number(state_.highest_weight, LineEnd::no);
       }},
      {s, "place the average", [this] { screen_.place_cursor(11, 18); }},
      {s, "show the average",
       [this] {
         screen_.print_text("Average weight in last 30 days  is ", LineEnd::no);
         screen_.print_number(state_.average_weight, LineEnd::no);
       }},
      {s, "place the goal", [this] { screen_.place_cursor(13, 14); }},
      // Below the goal the distance is negative.
      {s, "show the distance from the goal",
       [this] {
         screen_.print_text("You are ", LineEnd::no);
         screen_.print_number(errors::store(state_.todays_weight - state_.goal_weight),
                              LineEnd::no);
         screen_.print_text(" pounds from your Goal of ", LineEnd::no);
         screen_.print_number(state_.goal_weight, LineEnd::no);
       }},
      {s, "end the goal line", [this] { screen_.print_text(" pounds.", LineEnd::yes); }},
  };
}

}  // namespace korvalto::diary
