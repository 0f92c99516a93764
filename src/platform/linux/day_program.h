#pragma once

namespace korvalto::platform::linux_host {

// The name of the diary's own program, which the korvalto command starts for every run it
// does not end at the once-a-day gate itself.
inline constexpr const char* day_program_name = "korvalto-day";

// Replaces this process with the day's program, with the same arguments and environment. The
// program is looked for beside this one (as in the build tree), then in `installed_directory`,
// a directory named relative to this program's own ("../libexec/korvalto"), so an installed
// tree works wherever it is put. Returns only when neither can be started, having said why on
// standard error: the exit code for that, 127, as a shell gives for a command it cannot run.
int start_day_program(char** arguments, const char* installed_directory);

}  // namespace korvalto::platform::linux_host
