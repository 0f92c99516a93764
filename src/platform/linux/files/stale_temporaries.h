#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// How long a temporary file of a process that still exists may go unwritten before it counts
// as left behind (its process id then belongs to another program).
inline constexpr long stale_after_seconds = 10 * 60;

// Removes from `directory` the named temporary files (temporary_names.h) that a process ended
// by SIGKILL, which no handler sees, has left: every ordinary file of this user whose name is
// a temporary's name of another process, when that process is gone or nothing has written to
// the file for stale_after_seconds. Nothing else is touched: no other name, no directory, no
// symbolic link, no other user's file, none of this process's own. A staged file of this user
// (temporary_names.h) is removed only where its target is there. A directory that cannot be
// listed is left as it is.
void remove_stale_temporaries(const std::string& directory);

}  // namespace korvalto::platform::linux_host
