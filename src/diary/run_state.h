#pragma once

#include <optional>
#include <string>
#include <vector>

#include "diary/first_run_files.h"
#include "errors/number_types.h"
#include "errors/numeric_rules.h"
#include "long_view/journal_append.h"

namespace korvalto::diary {

// The one set of values of a run, shared by the flow and the error handler. Every number is a
// single, counts and indices included; at start every number is 0 and every text empty.
struct RunState {
  std::string user_name;
  errors::Single clothes_allowance{};
  std::string fat_person_name;
  errors::Single goal_weight{};
  errors::Single colour_flag{};  // 0 = monochrome screen, anything else = colour
  std::string stored_date;
  errors::Single weight_sum{};
  errors::Single todays_weight{};
  errors::Single lowest_weight{};
  errors::Single highest_weight{};
  errors::Single weight_count{};
  // Entry k holds the k-th weight of the history; entry 0 is never written and stays 0.
  errors::WeightList weight_list;
  errors::Single average_weight{};
  errors::Single kept_count{};
  errors::Single weight_change{};
  errors::Single pause_counter{};
  errors::Single rewrite_start{};
  errors::Single rewrite_end{};
  std::string date_text_copy;
  // --again: the date text of the weigh-in undone, the date of the one made in its place.
  std::string undone_date;
  errors::Single present_weight{};
  // Whether a first run finds, staged, the configuration of a first run cut short while its
  // files took their places, beside that run's history, and how that run wrote it: that
  // history is then no old diary.
  FirstRunHistory cut_short_first_run = FirstRunHistory::none;
  // What a first run finds of an older diary beside the missing configuration: whether its
  // history and its backup are there, and the latest weights to carry into the new history.
  bool old_history_found = false;
  bool old_backup_found = false;
  std::vector<errors::Single> carried_weights;
  // For the journal of a first run: the latest weigh-in of the old history it found, and the
  // date text its new history is written under.
  std::optional<long_view::HistoryWeighIn> found_weigh_in;
  std::string first_history_date;
  // Set as a first run ends with its files in place: the run then says so once it is over.
  bool new_diary_made = false;
};

}  // namespace korvalto::diary
