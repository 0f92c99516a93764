/*
 * Turns the way a run ended into its exit code; a refused print job changes only the diary's own
 * end, from 0 to 1.
 */
#include "errors/program_end.h"

namespace korvalto::errors {

int exit_code(Ending how, bool print_job_refused) {
  switch (how) {
    case Ending::diary:
      return print_job_refused ? 1 : 0;
    case Ending::error:
    case Ending::fatal_report:
    case Ending::terminal_too_small:
    case Ending::refused:
    case Ending::terminal_refused:
      return 1;
    case Ending::break_key:
      return 130;  // 128 + SIGINT
    case Ending::terminated:
      return 143;  // 128 + SIGTERM
    case Ending::hung_up:
      return 129;  // 128 + SIGHUP
    case Ending::start_up_failure:
      return 255;
  }
  // Reached only by a value that is none of the enumerators.
  return 1;
}

}  // namespace korvalto::errors
