#pragma once

#include <string>

#include "platform/host_files.h"
#include "platform/process.h"

namespace korvalto::long_view {

// What a run of the long view shows.
enum class View {
  trend,  // the chart, the latest trend, the weekly rate and the goal's date
  csv,    // the journal with the trend as a third column
};

// What the view hands to the process: the text for standard output, the lines for standard
// error, and the exit code.
struct ViewOutput {
  std::string standard_output;
  std::string standard_error;
  int exit_code = 0;
};

// Reads the configuration and the journal of the current directory and makes `view` of the
// journal's weigh-ins. Where the journal holds fewer than two, the history is read too: it
// tells a diary without any weight from one whose journal is still empty, and for the trend
// its weights stand in, without dates, unless they are only copies of the journal's one
// weigh-in (the history a first run writes). The journal is read a block at a time, keeping
// one weigh-in a date, whatever its size. Writes no file and takes no lock. Standard
// output's terminal, its width, the locale and NO_COLOR choose how the chart is drawn. A
// directory without a configuration (no_diary_refusal() names it), a diary without any weight,
// or a file that is there but cannot be read gives one line on standard error and exit code 1;
// lines of the journal passed over are counted in a note there.
ViewOutput long_view(View view, platform::HostFiles& files, const platform::Process& process);

}  // namespace korvalto::long_view
