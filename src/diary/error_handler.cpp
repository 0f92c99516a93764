// The error handler: every trapped error comes here. It reports the code first, then passes
// over a file not found during the write-back, or waits a moment and ends the run.
#include "diary/diary.h"
#include "errors/raised_error.h"

namespace korvalto::diary {

using errors::Step;

namespace {
constexpr errors::Stage handler_stage = 500;
}  // namespace

std::vector<Step> Diary::error_handler() {
  return {
      {handler_stage, "report the error number",
       [this] {
         screen_.print_text("Error number = ", false);
         screen_.print_integer(static_cast<std::int16_t>(engine_.last_error_code()), false);
       }},
      {handler_stage, "file not found during the write-back?",
       [this] {
         if (engine_.last_error_stage() == 500 &&
             engine_.last_error_code() == errors::code::file_not_found) {
           engine_.resume_next();
         }
       }},
      {handler_stage, "wait a moment",
       [this] {
         float counter = 0;
         busy_wait(counter, 2000, std::chrono::milliseconds(300));
       }},
      {handler_stage, "end after the error", [] { errors::end_program(errors::Ending::error); }},
  };
}

}  // namespace korvalto::diary
