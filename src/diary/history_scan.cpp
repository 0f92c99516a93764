// Every stored weight of the history, for the lowest, the highest, their sum and their count.
#include "diary/diary.h"
#include "errors/numeric_rules.h"

namespace korvalto::diary {

using errors::Extended;
using errors::Step;

std::vector<Step> Diary::history_scan() {
  auto latest = [this]() -> float& { return state_.weight_list.entry(state_.weight_count); };
  return {
      {300, "start the lowest weight", [this] { state_.lowest_weight = state_.todays_weight; }},
      {300, "start the highest weight", [this] { state_.highest_weight = state_.todays_weight; }},
      {300, "start the weight count", [this] { state_.weight_count = 0; }},
      // The whole file is read, not only the latest 30 weights; a 43rd weight raises 9.
      {300, "end of the history?",
       [this] {
         if (channels_.end_of_file(1)) engine_.jump("history scanned");
       }},
      {300, "count the weight",
       [this] { state_.weight_count = errors::store(Extended{state_.weight_count} + 1); }},
      {300, "read the weight", [this, latest] { latest() = channels_.read_number_item(1); }},
      {300, "lowest so far?",
       [this, latest] {
         if (latest() < state_.lowest_weight) state_.lowest_weight = latest();
       }},
      {300, "highest so far?",
       [this, latest] {
         if (latest() > state_.highest_weight) state_.highest_weight = latest();
       }},
      {300, "add to the weight sum",
       [this, latest] {
         state_.weight_sum = errors::store(Extended{state_.weight_sum} + latest());
       }},
      {300, "next weight", [this] { engine_.jump("end of the history?"); }},
      // The report takes the run on from here; until then the day ends after the scan.
      {300, "history scanned",
       [this] {
         engine_.clear_last_error_code();
         errors::end_program(errors::Ending::diary);
       }},
  };
}

}  // namespace korvalto::diary
