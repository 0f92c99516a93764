// The history on the channel, from its open to its close: its date, read at the start-up for
// the once-a-day gate, and every stored weight, for the lowest, the highest, their sum and
// their count, which the report has once the history is closed; and the same reading of the
// weights for the starts outside the day's flow (history_scan.h).
#include "diary/history_scan.h"

#include "diary/diary.h"
#include "errors/numeric_rules.h"

namespace korvalto::diary {

using errors::Single;
using errors::Step;
using errors::store;
namespace stage = errors::stage;

Diary::HistoryChannelSteps Diary::history_channel_steps() {
  return {
      {stage::history, "open the history",
       [this] { channel_.open("KORVALTO.DAT", files::FileMode::input); }},
      {stage::history, "read the stored date",
       [this] { state_.stored_date = channel_.read_text_item(); }},
      // After the report's figures: the average and the kept count.
      {stage::day, "close the history", [this] { channel_.close(); }},
  };
}

std::vector<Step> Diary::history_scan() {
  auto latest = [this]() -> Single& { return state_.weight_list.entry(state_.weight_count); };
  return {
      {stage::day, "start the lowest weight",
       [this] { state_.lowest_weight = state_.todays_weight; }},
      {stage::day, "start the highest weight",
       [this] { state_.highest_weight = state_.todays_weight; }},
      {stage::day, "start the weight count", [this] { state_.weight_count = 0; }},
      // The whole file is read, not only the latest 30 weights; a 43rd weight raises 9. Blank
      // lines are no weights.
      errors::test_step(
          stage::day, "end of the history?", [this] { return channel_.end_of_weight_list(); },
          "work out the average"),
      {stage::day, "count the weight",
       [this] { state_.weight_count = store(state_.weight_count + 1); }},
      // The entry is found before the file is read: a 43rd weight is a subscript error even
      // when its line could not be read.
      {stage::day, "read the weight",
       [this, latest] {
         Single& entry = latest();
         entry = channel_.read_number_item();
       }},
      {stage::day, "lowest so far?",
       [this, latest] {
         if (latest() < state_.lowest_weight) state_.lowest_weight = latest();
       }},
      {stage::day, "highest so far?",
       [this, latest] {
         if (latest() > state_.highest_weight) state_.highest_weight = latest();
       }},
      {stage::day, "add to the weight sum",
       [this, latest] { state_.weight_sum = store(state_.weight_sum + latest()); }},
      errors::go_to_step(stage::day, "next weight", "end of the history?"),
  };
}

std::optional<Single> read_the_last_weight(files::Channel& channel) {
  errors::WeightList list;
  int count = 0;
  while (!channel.end_of_weight_list()) {
    Single& entry = list.entry(++count);
    entry = channel.read_number_item();
  }
  if (count == 0) return std::nullopt;
  return list.entry(count);
}

}  // namespace korvalto::diary
