// The error handler: every trapped error comes here. It reports the code first, then passes
// over a file not found during the write-back, or waits a moment and ends the run.
#include "diary/diary.h"
#include "errors/raised_error.h"

namespace korvalto::diary {

using console::LineEnd;
using errors::Step;
namespace stage = errors::stage;

std::vector<Step> Diary::error_handler() {
  const errors::Stage s = stage::write_back;
  return {
      {s, "report the error number",
       [this] {
         screen_.print_text("Error number = ", LineEnd::no);
         screen_.print_integer(static_cast<std::int16_t>(engine_.last_error_code()), LineEnd::no);
       }},
      {s, "file not found during the write-back?",
       [this] {
         if (engine_.last_error_stage() == stage::write_back &&
             engine_.last_error_code() == errors::code::file_not_found) {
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
}

}  // namespace korvalto::diary
