#pragma once

namespace korvalto::platform::linux_host {

// The name of the diary's own program, which the korvalto command starts for every run it
// does not end at the once-a-day gate itself.
inline constexpr const char* day_program_name = "korvalto-day";

// Replaces this process with the day's program, with the same arguments and environment. The
// program is looked for in `installed_directory`, a directory named relative to this program's
// own ("../libexec/korvalto"), so that an installed tree works wherever it is put; only where
// that holds none, beside this program (as in the build tree), so that a stray korvalto-day
// beside an installed command (in /usr/bin) is never started in place of its own. Returns only
// when no program can be started, having said why on standard error (of the installed place
// when neither holds one): the exit code for that, 127, as a shell gives for a command it
// cannot run.
int start_day_program(char** arguments, const char* installed_directory);

}  // namespace korvalto::platform::linux_host
