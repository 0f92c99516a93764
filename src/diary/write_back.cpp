// The write-back: the history as it was becomes the backup, a new history holds today's date,
// the latest stored weights and today's weight, and on the first of a month the month log
// gets its line. Then the day ends.
#include "console/text_screen.h"
#include "diary/diary.h"
#include "errors/numeric_rules.h"
#include "files/date_text.h"
#include "long_view/journal_append.h"

namespace korvalto::diary {

using errors::Step;
using errors::store;

std::vector<Step> Diary::write_back() {
  const errors::Stage s = errors::stage::write_back;
  return {
      // A missing backup raises 53, which the handler passes over.
      {s, "delete the backup", [this] { file_management_.delete_file("KORVALT2.DAT"); }},
      // The backup is a copy of the history, never a rename: the history's name never
      // disappears, and a run cut short anywhere below leaves it old or new, but whole.
      {s, "back up the history",
       [this] { file_management_.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT"); }},
      {s, "place the cursor below the frame", [this] { screen_.place_cursor(22, 1); }},
      {s, "pause",
       [this] { busy_wait(state_.pause_counter, 7000, std::chrono::milliseconds(1000)); }},

      // The rolling window of the latest kept weights (the kept count, at most
      // files::kept_weight_limit), worked out once: a retry of the rewrite after error 55 writes
      // the same range.
      {s, "first weight to keep",
       [this] { state_.rewrite_start = store(state_.weight_count - state_.kept_count + 1); }},
      {s, "last weight to keep", [this] { state_.rewrite_end = state_.weight_count; }},

      // The rewrite's entry, where the handler restarts it after error 55: the step carries the
      // name the handler looks it up by.
      {s, history_rewrite_entry,
       [this] { channel_.open("KORVALTO.DAT", files::FileMode::output); }},
      // Today's date as the history is written, or the date of the weigh-in a --again undid,
      // which the new one replaces: its day, even where midnight has passed since.
      {s, "take the day's date",
       [this] {
         state_.date_text_copy =
             start_ == Start::again ? state_.undone_date : files::today_date_text(platform_.clock);
       }},
      {s, "write the date", [this] { channel_.write_text_line(state_.date_text_copy); }},
      {s, "write the kept weights",
       [this] {
         errors::counting_loop(
             state_.weight_count, state_.rewrite_start, state_.rewrite_end,
             [this] { channel_.write_number_line(state_.weight_list.entry(state_.weight_count)); });
       }},
      {s, "write today's weight", [this] { channel_.write_number_line(state_.todays_weight); }},
      {s, "close the new history", [this] { channel_.close(); }},
      // The journal keeps every weigh-in with its date: the day's, and the history's last one
      // (the entry of the last kept weight) where the journal lacks it. It raises nothing.
      {s, "add the day to the journal",
       [this] {
         std::optional<long_view::HistoryWeighIn> previous;
         if (state_.rewrite_end >= 1) {
           previous = {state_.stored_date, state_.weight_list.entry(state_.rewrite_end).value()};
         }
         long_view::add_to_journal(platform_.files, previous,
                                   {state_.date_text_copy, state_.todays_weight.value()});
       }},

      errors::block_if_step(
          s, "first of the month?",
          [this] { return files::is_first_of_a_month(state_.date_text_copy); }, "end of the day"),
      {s, "open the month log", [this] { channel_.open("KORVAYR.DAT", files::FileMode::output); }},
      {s, "write the month's line",
       [this] { write_the_months_line(state_.date_text_copy, state_.todays_weight); }},
      {s, "close the month log", [this] { channel_.close(); }},

      {s, "end of the day", [this] { end_the_day(); }},
  };
}

void Diary::write_the_months_line(std::string_view date_text, errors::Single weight) {
  // One statement: the date, the zone separator and the weight on one line.
  channel_.write_text_with_zone_separator(date_text);
  channel_.write_number_line(weight);
}

}  // namespace korvalto::diary
