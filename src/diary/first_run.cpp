// The first run: with no configuration file the error handler asks six questions and creates
// the whole diary, then the run ends. It runs inside the handler, so an error here is fatal.
//
// The new diary takes effect whole or not at all: each file is written and made durable where
// the questionnaire writes it, so its errors show at that point of the screen, but none takes
// its place before the last close, which puts them all there: the backup, the history, then
// the configuration, so that a run cut short between two of them leaves no configuration and
// the next start simply asks again. A break, a signal or an error before that leaves no file
// of the diary created or changed (the end of program discards what is held). Before the first
// of them takes its place the configuration is staged, and it stays staged until it takes its
// place last: a later first run that finds it so, whole, beside a history of that run's own,
// knows that the history is the cut-short run's, and makes the diary as if that run had never
// been. Anything else it finds under that name tells of no such run and is cleared away.
//
// A history or a backup that is already there keeps its weights: they are carried into the
// new history, and an old history becomes the backup whole. A backup that holds no weight is
// no old diary (a first run writes its date alone there).
#include "console/prompted_input.h"
#include "console/text_screen.h"
#include "diary/diary.h"
#include "diary/first_run_files.h"
#include "errors/message_table.h"
#include "errors/numeric_rules.h"
#include "errors/raised_error.h"
#include "files/carried_weights.h"
#include "files/date_text.h"
#include "files/readable_text_line.h"
#include "files/small_file.h"
#include "files/staged_file.h"
#include "files/terminal_safe_text.h"
#include "long_view/journal_append.h"

namespace korvalto::diary {

using console::LineEnd;
using console::QuestionMark;
using errors::block_if_step;
using errors::Step;

namespace {

// How long "Error number =  53" stays in view before the questionnaire clears it.
constexpr std::chrono::milliseconds message_moment{800};

// A name is asked again when the configuration could not give it back as typed.
std::optional<std::string_view> name_refusal(std::string_view typed) {
  if (files::readable_text_line(typed)) return std::nullopt;
  switch (files::unreadable_reason(typed)) {
    case files::UnreadableText::end_of_file_byte:
      return "A name cannot hold a Ctrl-Z";
    case files::UnreadableText::quote_at_start:
      return "A name cannot hold a double quote at its start";
    case files::UnreadableText::quote_and_comma:
      return "A name cannot hold both a double quote and a comma";
    case files::UnreadableText::misread_characters:
      break;
  }
  return "A name cannot hold these characters side by side";
}

}  // namespace

std::vector<Step> Diary::first_run() {
  const errors::Stage s = errors::stage::write_back;
  const auto print_line = [this](std::string_view text) { screen_.print_text(text, LineEnd::yes); };
  return {
      {s, "let the message be seen",
       [this] {
         screen_.present();
         platform_.clock.pause(message_moment);
       }},
      // What stands at the name where a first run keeps its configuration until its diary is
      // whole tells of such a run cut short only where it is what that run leaves: its whole
      // configuration, beside a history of that run's own. Anything else there is cleared
      // away, and what is beside it is an old diary. A directory there, which the run cannot
      // clear, makes it refuse before its questions, every file as it was.
      {s, "look at the staged configuration",
       [this] {
         const files::StagedFile staged =
             files::staged_file(platform_.files, "KORVALTO.CFG", longest_first_run_configuration);
         if (staged.kind == platform::StagedKind::none) return;
         if (staged.bytes && first_run_configuration(*staged.bytes)) {
           const std::optional<std::string> history =
               files::small_file_bytes(platform_.files, "KORVALTO.DAT", longest_first_run_history);
           if (history) {
             state_.cut_short_first_run = first_run_history(
                 *history, files::carried_weights(platform_.files, "KORVALT2.DAT"));
           }
           if (state_.cut_short_first_run != FirstRunHistory::none) return;
         }
         const std::string in_the_way =
             "a new diary cannot be made while " +
             files::shown_as_glyphs(staged.shown, platform_.process.locale_uses_utf8());
         const std::string_view what_to_do = ": remove it, then start korvalto again";
         if (staged.kind == platform::StagedKind::directory) {
           refuse(in_the_way + " is a directory" + std::string(what_to_do));
         }
         try {
           files::remove_staged_file(platform_.files, "KORVALTO.CFG");
         } catch (const errors::RaisedError& error) {
           refuse(in_the_way + " cannot be removed (" +
                  std::string(errors::error_message(error.code())) + ")" + std::string(what_to_do));
         }
       }},
      {s, "clear for the questionnaire", [this] { screen_.clear(); }},
      {s, "show the banner",
       [print_line] { print_line("                 KORVALTO program Configuration, 1.1 "); }},
      {s, "blank line after the banner", [print_line] { print_line(""); }},
      {s, "ask for answers",
       [print_line] { print_line("Please answer these questions to create a config file..."); }},
      {s, "blank line after the request", [print_line] { print_line(""); }},
      // The whole lines are taken, commas included; a name the configuration could not give
      // back is asked again.
      {s, "ask the user's name",
       [this] {
         state_.user_name = input_.line("Please enter name you are called. ", name_refusal);
       }},
      {s, "introduce the allowance",
       [print_line] { print_line("Enter difference in your weight between"); }},
      {s, "ask the clothes allowance",
       [this] {
         state_.clothes_allowance =
             input_.number("wearing clothes and not wearing clothes. ", QuestionMark::left_out);
       }},
      {s, "introduce the fat person",
       [print_line] { print_line("Enter name of a very fat person"); }},
      {s, "ask the fat person's name",
       [this] {
         state_.fat_person_name = input_.line("who you wouldn't want to be like. ", name_refusal);
       }},
      {s, "ask the goal weight",
       [this] {
         state_.goal_weight = input_.number("Enter your GOAL weight. ", QuestionMark::left_out);
       }},
      // Any number is taken; only 0 later means monochrome.
      {s, "ask the colour flag",
       [this] {
         state_.colour_flag =
             input_.number("If you have a Color monitor enter 1 ", QuestionMark::left_out);
       }},
      {s, "first blank line", [print_line] { print_line(""); }},
      {s, "second blank line", [print_line] { print_line(""); }},
      {s, "announce the configuration",
       [print_line] {
         print_line("Creating your config file, KORVALTO.CFG.");
         print_line("You may change this file using an ASCII Editor if you wish.");
       }},

      // From here on the files are held back until the last close puts them all in place.
      {s, "hold the new diary", [this] { channel_.hold_closes(); }},
      {s, "open the new configuration",
       [this] { channel_.open("KORVALTO.CFG", files::FileMode::output); }},
      {s, "write the answers",
       [this] {
         // Each name in the form that reads back as typed: a name with a comma in quotes.
         channel_.write_text_line(files::readable_text_line(state_.user_name).value());
         channel_.write_number_line(state_.clothes_allowance);
         channel_.write_text_line(files::readable_text_line(state_.fat_person_name).value());
         channel_.write_number_line(state_.goal_weight);
         channel_.write_number_line(state_.colour_flag);
         for (std::string_view line : configuration_explanation) channel_.write_text_line(line);
       }},
      {s, "show the publisher",
       [print_line] {
         for (std::string_view line : publisher_and_donation) print_line(line);
       }},
      {s, "write the publisher",
       [this] {
         for (std::string_view line : publisher_and_donation) channel_.write_text_line(line);
       }},
      {s, "close the new configuration", [this] { channel_.close(); }},

      {s, "look for an old diary",
       [this] {
         // After a first run cut short while its files took their places, the history is that
         // run's own and the backup what was there before it: the old history, which that run
         // had made the backup already (and whose last weigh-in it had put in the journal), or
         // the backup that was there alone.
         // A cut-short run that carried an old diary over left what it carried in the backup,
         // even an old history without a weight.
         std::optional<files::CarriedHistory> history;
         if (state_.cut_short_first_run == FirstRunHistory::none) {
           history = files::carried_weights(platform_.files, "KORVALTO.DAT");
         }
         const std::optional<files::CarriedHistory> backup =
             state_.cut_short_first_run == FirstRunHistory::carried
                 ? files::carried_weights(platform_.files, "KORVALT2.DAT")
                 : files::carried_backup(platform_.files, "KORVALT2.DAT");
         state_.old_history_found = history.has_value();
         state_.old_backup_found = backup.has_value();
         state_.carried_weights =
             history ? history->weights : backup.value_or(files::CarriedHistory{}).weights;
         state_.found_weigh_in = long_view::latest_weigh_in(history);
       }},
      {s, "open the first history",
       [this] { channel_.open("KORVALTO.DAT", files::FileMode::output); }},
      {s, "write the first date",
       [this] {
         state_.date_text_copy = files::today_date_text(platform_.clock);
         state_.first_history_date = state_.date_text_copy;
         channel_.write_text_line(state_.date_text_copy);
       }},
      {s, "ask the present weight",
       [this] {
         state_.present_weight =
             input_.number("What is your present weight? ", QuestionMark::left_out);
       }},
      // A new diary starts with the present weight five times; an old one goes on with its
      // latest weights and the present weight once.
      {s, "write the first weights",
       [this] {
         const bool carried = state_.old_history_found || state_.old_backup_found;
         for (const errors::Single weight : state_.carried_weights) {
           channel_.write_number_line(weight);
         }
         errors::Single written;
         errors::counting_loop(written, 1, carried ? 1 : 5,
                               [this] { channel_.write_number_line(state_.present_weight); });
       }},
      {s, "close the first history", [this] { channel_.close(); }},

      block_if_step(
          s, "a new backup?",
          [this] { return !state_.old_history_found && !state_.old_backup_found; },
          "close the last file"),
      {s, "open the first backup",
       [this] { channel_.open("korvalt2.dat", files::FileMode::output); }},
      {s, "write the backup's date",
       [this] {
         state_.date_text_copy = files::today_date_text(platform_.clock);
         channel_.write_text_line(state_.date_text_copy);
       }},
      {s, "close the last file", [this] { channel_.close(); }},
      {s, "put the new diary in place",
       [this] {
         if (state_.old_history_found) {
           // The old history becomes the backup whole, replacing any backup there was, before
           // the new history takes its name.
           try {
             file_management_.delete_file("KORVALT2.DAT");
           } catch (const errors::RaisedError& error) {
             if (error.code() != errors::code::file_not_found) throw;
           }
           file_management_.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT");
         }
         // The old history's last weigh-in goes into the journal now: once the configuration
         // is staged, a run after this one cut short takes no weigh-in from the history.
         long_view::add_previous_to_journal(
             platform_.files, state_.found_weigh_in,
             {state_.first_history_date, state_.present_weight.value()});
         // From here until it takes its place last, the staged configuration tells a later
         // run that what the others leave is no old diary.
         channel_.stage_held("KORVALTO.CFG");
         channel_.commit_one_held("korvalt2.dat");
         channel_.commit_one_held("KORVALTO.DAT");
         // The journal gets the present weight once the history holds it, and before the
         // configuration makes the diary whole. It raises nothing.
         long_view::add_to_journal(platform_.files, state_.found_weigh_in,
                                   {state_.first_history_date, state_.present_weight.value()});
         channel_.commit_held({"KORVALTO.CFG"});
       }},
      {s, "end the first run",
       [this] {
         state_.new_diary_made = true;
         end_the_day();
       }},
  };
}

}  // namespace korvalto::diary
