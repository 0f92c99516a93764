#pragma once

namespace korvalto::errors {

// The ways a run ends. Every one of them goes through the one end of program.
enum class Ending {
  diary,               // the diary's own end: the gate, a day's write-back, the first run
  error,               // the error handler's general path after an error
  fatal_report,        // an error the handler could not take
  break_key,           // Ctrl-C, or SIGINT
  terminated,          // SIGTERM
  hung_up,             // SIGHUP: the terminal is gone
  terminal_too_small,  // the terminal cannot hold the diary's screens; nothing was drawn
  refused,             // a start with nothing to do (--again with no weigh-in to undo) or a
                       // first run that cannot begin: its one line on standard error, no file
                       // written
  terminal_refused,    // the terminal cannot show the screens at all (no known type); the same
  start_up_failure,    // the start-up layer failed
};

// Thrown to leave the flow for the end of program; never an error.
struct ProgramEnd {
  Ending how;
};

[[noreturn]] inline void end_program(Ending how) {
  throw ProgramEnd{how};
}

// The exit code of each ending: a script can tell a failed run from a good one. A run whose
// print job the spooler refused (`print_job_refused`) has failed too: an ending that would
// have been a success gives 1, any other keeps its own code.
int exit_code(Ending how, bool print_job_refused);

}  // namespace korvalto::errors
