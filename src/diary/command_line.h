#pragma once

#include <span>
#include <string>
#include <string_view>

#include "platform/command_options.h"

namespace korvalto::diary {

// What the arguments of a run ask for.
enum class Request {
  diary,       // the diary itself: no option, or only words that it ignores
  help,        // -h, --help: the usage text on standard output, exit code 0
  version,     // -V, --version: the version line on standard output, exit code 0
  trend,       // --trend: the chart of the weigh-ins and their trend on standard output
  csv,         // --csv: the journal with its trend as CSV on standard output
  again,       // --again: today's weigh-in undone and made again
  bad_option,  // any other option: one line on standard error
};

struct CommandLine {
  Request request = Request::diary;
  std::string bad_option;  // the argument as given, for Request::bad_option
};

// The exit code of a run refused for a bad option.
inline constexpr int bad_option_exit_code = 2;

// The diary's options, each taking no argument, for the reader of the command line: one row
// of its table each, in the order the help lists them.
std::span<const platform::OptionName> option_names();

// What the command line read with option_names() asks for: the first option decides, so
// "--help --bogus" helps and "--bogus --help" is refused. Words that are not options are
// ignored, as the diary has always ignored its arguments.
CommandLine read_command_line(const platform::OptionsRead& read);

// The text of --help, ended by a line feed.
std::string help_text();
// The text of --version for `version` ("0.1"), ended by a line feed.
std::string version_text(std::string_view version);
// The one line for a bad option: it names the option, its bytes made safe for a terminal, and
// points at --help.
std::string bad_option_text(std::string_view option);

}  // namespace korvalto::diary
