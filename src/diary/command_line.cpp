/*
 * Turns the scanned options of a command line into one request, and holds the texts that answer or
 * refuse it. One table drives it: option_names() hands its names to the option reader, and the
 * index the reader gives back with each option it found leads read_command_line() to the row's
 * request and role. Nothing is run or printed here; the text functions only build strings for
 * their caller.
 */
#include "diary/command_line.h"

#include <array>
#include <cstddef>

#include "files/terminal_safe_text.h"
#include "long_view/trend.h"
#include "long_view/trend_report.h"

namespace korvalto::diary {
namespace {

// What an option is for: an answer (the help, the version) is given in place of any run, the
// answer of the earlier row first; every other option chooses the run, and a command line
// chooses one run at most.
enum class OptionRole { answer, run };

// Every option of the diary, what it asks for and what it is for.
struct OptionRow {
  platform::OptionName name;
  Request request;
  OptionRole role;
};
// The order of the rows carries meaning: a found option's index is its row here, and among answers
// the lower row wins, so help must stay above version.
constexpr OptionRow option_table[] = {
    {{'h', "help"}, Request::help, OptionRole::answer},
    {{'V', "version"}, Request::version, OptionRole::answer},
    {{'\0', "trend"}, Request::trend, OptionRole::run},
    {{'\0', "csv"}, Request::csv, OptionRole::run},
    {{'\0', "again"}, Request::again, OptionRole::run},
    {{'\0', "import", true}, Request::import_weigh_ins, OptionRole::run},
};

// Holds only for options read with option_names(), whose entries stand in the table's order; the
// index is not checked.
const OptionRow& row_of(const platform::FoundOption& found) {
  return option_table[found.index];
}

}  // namespace

std::span<const platform::OptionName> option_names() {
  // Built once, on the first call, and static because the returned span only points at the array:
  // a plain local would be gone by the time the caller reads it.
  static const auto names = [] {
    std::array<platform::OptionName, std::size(option_table)> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = option_table[i].name;
    return table;
  }();
  return names;
}

CommandLine read_command_line(const platform::OptionsRead& read) {
  if (read.refused) return {Request::bad_option, {*read.refused}, read.argument_missing, {}};
  const platform::FoundOption* answer = nullptr;
  // The whole list is walked, since a later option may have the lower row: for "-V -h" the version
  // (row 1) is taken first, then help (row 0) replaces it.
  for (const platform::FoundOption& found : read.found) {
    if (row_of(found).role != OptionRole::answer) continue;
    if (answer == nullptr || found.index < answer->index) answer = &found;
  }
  if (answer != nullptr) return {row_of(*answer).request, {}};
  const platform::FoundOption* run = nullptr;
  for (const platform::FoundOption& found : read.found) {
    if (row_of(found).role != OptionRole::run) continue;
    if (run == nullptr) {
      run = &found;
    } else if (row_of(found).request != row_of(*run).request || found.argument != run->argument) {
      // Comparing with the first run alone is enough, as every run passed so far equals it.
      // "--trend --trend --csv" gets here at --csv and names --trend and --csv; two --import with
      // different files get here by their arguments.
      return {Request::two_runs, {run->written, found.written}};
    }
  }
  // A run that takes no argument leaves the import file empty.
  if (run != nullptr) return {row_of(*run).request, {}, false, run->argument.value_or("")};
  return {};
}

// The two figures come from the constants of the long view, so the help follows them when they
// change; the line breaks around them are set by hand, and a longer number widens its line.
std::string help_text() {
  return "Usage: korvalto [OPTION]\n"
         "  or:  korvalto --import FILE\n"
         "A daily weight diary for the terminal. Start it in the directory that holds\n"
         "its files: the first start of a day asks for today's weight and shows a\n"
         "report, every later start that day ends at once without output. Where there\n"
         "is no KORVALTO.CFG yet, it asks a few questions and starts a new diary there.\n"
         "Set KORVALTO_DIR to the diary's directory to start it from anywhere.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "  -V, --version  print the version and exit\n"
         "      --trend    chart the latest weigh-ins in KORVALTO.CSV (" +
         std::to_string(long_view::charted_weigh_ins) +
         " at most) with\n"
         "                 their trend, the weekly rate and when the goal is reached\n"
         "                 (once the journal's first and last weigh-ins are " +
         std::to_string(long_view::goal_days_apart) +
         " days\n"
         "                 apart), and exit\n"
         "      --csv      print KORVALTO.CSV with the trend as a third column, and exit\n"
         "      --again    weigh in again today, after a mistyped weight: put back the\n"
         "                 history as it was before today's weigh-in and ask again\n"
         "      --import FILE\n"
         "                 bring the weigh-ins of FILE (a scale's or an app's export, a\n"
         "                 spreadsheet's CSV, another diary's --csv), in the diary's\n"
         "                 unit, into KORVALTO.CSV, and exit; FILE is named from where\n"
         "                 korvalto is started, and the dates the journal has stay\n"
         "\n"
         "The whole command line is read before anything runs: an unknown option is\n"
         "refused; otherwise --help, then --version, answers whatever else is given;\n"
         "otherwise one of --trend, --csv, --again and --import may be given, not two.\n"
         "Words that are not options are ignored. The keys, the files, the files\n"
         "--import reads and the exit codes are in the manual page korvalto(1).\n";
}

std::string version_text(std::string_view version) {
  return "korvalto " + std::string(version) + "\n";
}

std::string bad_option_text(std::string_view option) {
  return "korvalto: unknown option '" + files::terminal_safe(option) + "'; try 'korvalto --help'\n";
}

// The word FILE is fixed in the text, which fits as long as --import is the one option with an
// argument.
std::string missing_argument_text(std::string_view option) {
  return "korvalto: option '" + files::terminal_safe(option) +
         "' needs a FILE after it; try 'korvalto --help'\n";
}

std::string two_runs_text(std::string_view first, std::string_view second) {
  return "korvalto: '" + files::terminal_safe(first) + "' and '" + files::terminal_safe(second) +
         "' cannot be given together; try 'korvalto --help'\n";
}

}  // namespace korvalto::diary
