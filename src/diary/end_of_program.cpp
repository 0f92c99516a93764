// The one way out of every run.
#include <optional>
#include <string>

#include "diary/diary.h"
#include "diary/new_diary_note.h"
#include "errors/fatal_report.h"
#include "errors/message_table.h"
#include "errors/raised_error.h"

namespace korvalto::diary {

using namespace std::chrono_literals;
using errors::Ending;

int Diary::end_of_program(Ending how) {
  // Close the channel, writing out what its buffer holds. An error here is never trapped: it
  // gets the fatal report, and the closing runs again; the channel is closed by then, so this
  // ends.
  for (;;) {
    try {
      channel_.close_all();
      break;
    } catch (const errors::RaisedError& error) {
      show_fatal_report(error.code(), engine_.current_stage(), engine_.current_point());
      how = Ending::fatal_report;
    }
  }
  tone_player_.stop();  // a tone still sounding is cut off
  const std::optional<std::string> print_refusal = printer_echo_.finish();
  const bool after_failure = how == Ending::fatal_report || how == Ending::break_key;
  if (after_failure && !output_.redirected() && platform_.process.standard_input_is_console()) {
    how = key_prompt(how);
  }
  screen_.present();
  platform_.display.close();
  if (how == Ending::terminal_too_small) {
    const console::ScreenSize found = screen_.size_found();
    platform_.process.write_standard_error(
        "korvalto: this terminal is " + std::to_string(found.columns) + "x" +
        std::to_string(found.rows) + "; the diary needs at least " +
        std::to_string(smallest_screen.columns) + "x" + std::to_string(smallest_screen.rows) +
        " (columns x rows)\n");
  }
  // A first run leaves the questionnaire on the screen and no word of what it made: the
  // shell's next two lines say where the diary is and when it first weighs in.
  if (how == Ending::diary && state_.new_diary_made) {
    platform_.process.write_standard_output(new_diary_note(platform_.process.current_directory(),
                                                           platform_.process.environment("HOME"),
                                                           platform_.process.locale_uses_utf8()));
  }
  if (how == Ending::terminal_refused) {
    platform_.process.write_standard_error("korvalto: " + screen_.refusal() + "\n");
  }
  if (how == Ending::refused) {
    platform_.process.write_standard_error("korvalto: " + refusal_ + "\n");
  }
  // A job the spooler refused shows nowhere on the screen: the line says so where the shell
  // goes on.
  if (print_refusal) {
    platform_.process.write_standard_error(
        "korvalto: " + *print_refusal +
        (how == Ending::diary ? "; the diary itself ended as it should\n" : "\n"));
  }
  return errors::exit_code(how, print_refusal.has_value());
}

void Diary::refuse(std::string why) {
  refusal_ = std::move(why);
  errors::end_program(Ending::refused);
}

Ending Diary::key_prompt(Ending how) {
  output_.line_end();
  output_.write(errors::message_text(errors::message::key_prompt));
  screen_.present();
  // Keys pressed before or during this pause do not count.
  platform_.clock.pause(200ms);
  if (const std::optional<Ending> signalled = keyboard_.wait_for_any_key()) return *signalled;
  output_.line_end();
  return how;
}

void Diary::show_fatal_report(std::uint16_t code, errors::Stage stage, errors::FailingPoint point) {
  output_.line_end();
  output_.write(errors::fatal_report_text(code, stage, point));
  output_.line_end();
}

void Diary::fatal_report(std::uint16_t code, errors::Stage stage, errors::FailingPoint point) {
  show_fatal_report(code, stage, point);
  errors::end_program(Ending::fatal_report);
}

void Diary::busy_wait(errors::Single& counter, errors::Extended limit,
                      std::chrono::milliseconds duration) {
  errors::counting_loop(counter, 1, limit, [] {});
  // The count alone would take no time on a modern machine; the pause gives it its length,
  // with what was printed before it in view.
  screen_.present();
  platform_.clock.pause(duration);
}

}  // namespace korvalto::diary
