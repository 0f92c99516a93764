#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/command_options.h"

namespace korvalto::diary {

// What the arguments of a run ask for.
enum class Request {
  diary,             // the diary itself: no option, or only words that it ignores
  help,              // -h, --help: the usage text on standard output, exit code 0
  version,           // -V, --version: the version line on standard output, exit code 0
  trend,             // --trend: the chart of the weigh-ins and their trend on standard output
  csv,               // --csv: the journal with its trend as CSV on standard output
  again,             // --again: today's weigh-in undone and made again
  import_weigh_ins,  // --import FILE: the weigh-ins of FILE brought into the journal
  bad_option,        // an option it does not know, or one without its argument: one line on
                     // standard error
  two_runs,          // two options that each choose a different run: one line on standard error
};

struct CommandLine {
  Request request = Request::diary;
  // What a refused command line is refused for, each as the user wrote it: the bad option for
  // Request::bad_option; the two options that chose different runs, in their order, for
  // Request::two_runs.
  std::vector<std::string> refused;
  // For Request::bad_option: the option was known, but given without its argument.
  bool argument_missing = false;
  // For Request::import_weigh_ins: FILE, as given.
  std::string import_file{};

  friend bool operator==(const CommandLine&, const CommandLine&) = default;
};

// The exit code of a run whose command line is refused (Request::bad_option, two_runs).
inline constexpr int refused_command_line_exit_code = 2;

// The diary's options, for the reader of the command line: one row of its table each, in the
// order the help lists them. Only --import takes an argument.
std::span<const platform::OptionName> option_names();

// What the command line read with option_names() asks for, read whole before anything acts:
// - an option refused anywhere refuses the command line (Request::bad_option), so no typo
//   runs anything;
// - otherwise an answer found anywhere, --help before --version, is given in place of any run,
//   so that asking for help never changes the diary;
// - otherwise options that choose two different runs are refused together
//   (Request::two_runs), and a run chosen twice is that run once (--import twice only with
//   the same FILE: two files are two runs).
// Words that are not options are ignored, as the diary has always ignored its arguments.
CommandLine read_command_line(const platform::OptionsRead& read);

// The text of --help, ended by a line feed.
std::string help_text();
// The text of --version for `version` ("0.1"), ended by a line feed.
std::string version_text(std::string_view version);
// The one line for a bad option: it names the option, its bytes made safe for a terminal, and
// points at --help.
std::string bad_option_text(std::string_view option);
// The one line for a known option given without the argument it takes ("--import" without
// FILE): it names the option as written and its argument, and points at --help.
std::string missing_argument_text(std::string_view option);
// The one line for two options that choose different runs: it names both as bad_option_text
// names one, and points at --help.
std::string two_runs_text(std::string_view first, std::string_view second);

}  // namespace korvalto::diary
