// The error handler: every trapped error comes here. It reports the code first, then decides by
// the code and the stage: a missing configuration starts the first run, a file already open
// restarts the history rewrite, a file not found during the write-back is passed over, and
// everything else waits a moment and ends the run.
#include <iterator>

#include "console/text_screen.h"
#include "diary/diary.h"
#include "errors/raised_error.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::block_if_step;
using errors::Step;
namespace code = errors::code;
namespace stage = errors::stage;

std::vector<Step> Diary::error_handler() {
  const errors::Stage s = stage::write_back;
  std::vector<Step> steps = {
      {s, "report the error number",
       [this] {
         screen_.print_text("Error number = ", LineEnd::no);
         screen_.print_integer(static_cast<std::int16_t>(engine_.last_error_code()), LineEnd::no);
       }},
      block_if_step(
          s, "no configuration yet?",
          [this] {
            return engine_.last_error_stage() == stage::configuration &&
                   engine_.last_error_code() == code::file_not_found;
          },
          "file already open?"),
  };
  std::vector<Step> questionnaire = first_run();
  steps.insert(steps.end(), std::make_move_iterator(questionnaire.begin()),
               std::make_move_iterator(questionnaire.end()));
  std::vector<Step> rest = {
      block_if_step(
          s, "file already open?",
          [this] { return engine_.last_error_code() == code::file_already_open; },
          "file not found during the write-back?"),
      {s, "close the channel in the way", [this] { channel_.close(); }},
      {s, "retry the rewrite", [this] { engine_.resume_at(program_.step(history_rewrite_entry)); }},
      {s, "file not found during the write-back?",
       [this] {
         if (engine_.last_error_stage() == stage::write_back &&
             engine_.last_error_code() == code::file_not_found) {
           engine_.resume_next();
         }
       }},
      {s, "wait a moment",
       [this] {
         errors::Single counter;
         busy_wait(counter, 2000, std::chrono::milliseconds(300));
       }},
      {s, "end after the error", [] { errors::end_program(errors::Ending::error); }},
  };
  steps.insert(steps.end(), std::make_move_iterator(rest.begin()),
               std::make_move_iterator(rest.end()));
  return steps;
}

}  // namespace korvalto::diary
