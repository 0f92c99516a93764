// korvalto --again: a mistyped weigh-in undone. After a day's write-back the backup is the
// history as it stood before today's weigh-in; it is put back in the history's place in one
// step, and the day then runs as on any new day, so that the new weigh-in leaves the history,
// the backup and the month log as a first weigh-in of that weight would have. The weigh-in made
// again is the undone one's, of its day, though midnight may pass before the weight is typed.
// The journal gets that day's line again, and its reader takes the later line of a date.
#include <optional>
#include <string>
#include <string_view>

#include "diary/diary.h"
#include "diary/history_scan.h"
#include "errors/message_table.h"
#include "errors/raised_error.h"
#include "files/date_text.h"
#include "long_view/calendar_day.h"
#include "long_view/diary_directory.h"

namespace korvalto::diary {
namespace {

constexpr std::string_view by_hand =
    "; change today's weight by hand in KORVALTO.DAT and KORVALTO.CSV";

// Why a file could not be read or put back: the text of its error.
std::string because(const errors::RaisedError& error) {
  return " (" + std::string(errors::error_message(error.code())) + ")";
}

// Reads the date item of the history file `name` on the channel and, with `weights`, every
// weight after it as the day's scan reads them; returns the date.
// Raises what the channel raises, and 9 for a 43rd weight.
std::string read_history(files::Channel& channel, const std::string& name, bool weights) {
  channel.open(name, files::FileMode::input);
  std::string date = channel.read_text_item();
  if (weights) read_the_last_weight(channel);
  channel.close();
  return date;
}

}  // namespace

void Diary::undo_todays_weigh_in() {
  // Only a diary whose day would run: a configuration that reads, a history that is there. A
  // refusal ends the program, whose end closes the channel.
  if (const std::optional<std::string> refusal = long_view::refusal_without_a_diary(
          channel_, platform_.process, "cannot weigh in again")) {
    refuse(*refusal);
  }
  std::string history_date;
  try {
    history_date = read_history(channel_, "KORVALTO.DAT", false);
  } catch (const errors::RaisedError& error) {
    refuse("cannot weigh in again: KORVALTO.DAT cannot be read" + because(error));
  }
  const std::string today = files::today_date_text(platform_.clock);
  if (history_date != today) {
    refuse("today's weight is not in yet: start korvalto without --again to weigh in");
  }

  // The backup must be a whole history of an earlier day. After a first run today it holds
  // today's date alone: today's weight is the first run's own, with nothing before it.
  std::string backup_date;
  try {
    backup_date = read_history(channel_, "KORVALT2.DAT", true);
  } catch (const errors::RaisedError& error) {
    if (error.code() == errors::code::file_not_found) {
      refuse("cannot weigh in again: there is no KORVALT2.DAT, the history before today's" +
             std::string(by_hand));
    }
    refuse("cannot weigh in again: KORVALT2.DAT, the history before today's, cannot be read" +
           because(error) + std::string(by_hand));
  }
  const std::optional<long_view::CalendarDay> backup_day = long_view::day_of_date_text(backup_date);
  const std::optional<long_view::CalendarDay> today_day = long_view::day_of_date_text(today);
  if (!backup_day || !today_day || *backup_day >= *today_day) {
    refuse(
        "cannot weigh in again: KORVALT2.DAT is not the history of an earlier day (after a "
        "first run today's weight is the first run's own)" +
        std::string(by_hand));
  }

  // The new weigh-in replaces today's, whenever the weight is typed: its history, its journal
  // line and its month log are of today's date.
  state_.undone_date = today;

  // The day's screens need the terminal: one too small ends the run here, the files untouched.
  screen_.open();
  // The history's name never disappears: the backup takes it in one step, and a run cut short
  // leaves the history of today or of before today, whole.
  try {
    file_management_.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT");
  } catch (const errors::RaisedError& error) {
    refuse("cannot weigh in again: KORVALT2.DAT cannot be put back as KORVALTO.DAT" +
           because(error) + "; both are as they were");
  }
}

}  // namespace korvalto::diary
