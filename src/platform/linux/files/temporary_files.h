#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::platform::linux_host {

// The diary's hidden temporary files, the ones a durable file (durable_file.h) is written to
// before it takes its target's place: their names, their clean-up at the end of a run, and
// what a killed run left.

// --- Their names ---

// The name of a temporary: ".NAME.korvalto-PID-COUNT" beside the file NAME it is written for,
// with the id of the process that made it and a count of that process's temporaries. The
// pattern is the diary's own, so that a file a user names is not taken for one.
std::string temporary_name(std::string_view target_name, pid_t process, unsigned count);

// The process that made the temporary file `name` (a name without directory part), or nothing
// when `name` is no temporary's name.
std::optional<pid_t> temporary_owner(std::string_view name);

// The name of a staged file (DurableFile::stage()): ".NAME.korvalto-staged" beside the file
// NAME it is to become. One name for each target, whichever process staged it, so that a later
// staging replaces it; never a temporary's name.
std::string staged_name(std::string_view target_name);

// The name of the file the staged file `name` is to become, or nothing when `name` is no
// staged file's name.
std::optional<std::string> staged_target(std::string_view name);

// --- Their clean-up at the end of a run ---

// The named temporaries of this run. Every one that is still registered is removed by the
// first step of the clean-up chain of the signals (signals.h): at exit() and std::terminate,
// and when a signal ends the process. SIGINT, SIGTERM and SIGHUP end the run through the
// diary's end of program, which commits or discards every file itself. What SIGKILL leaves,
// which no handler sees, the next run that writes in that directory removes
// (remove_stale_temporaries() below).
class TemporaryFiles {
 public:
  // Registers `path`, before the file is created; returns the slot to pass to forget(). Puts
  // the removal into the clean-up chain (and so takes the signals over). Returns -1 when every
  // slot is in use (the file is then not cleaned up).
  static int remember(const std::string& path);
  // The file of `slot` is gone, committed or was never made; no longer to be removed.
  static void forget(int slot);
};

// --- What a killed run left ---

// How long a temporary file of a process that still exists may go unwritten before it counts
// as left behind (its process id then belongs to another program).
inline constexpr long stale_after_seconds = 10 * 60;

// Removes from `directory` the named temporary files that a process ended by SIGKILL, which no
// handler sees, has left: every ordinary file of this user whose name is a temporary's name of
// another process, when that process is gone or nothing has written to the file for
// stale_after_seconds. Nothing else is touched: no other name, no directory, no symbolic link,
// no other user's file, none of this process's own. A staged file of this user is removed only
// where its target is there. A directory that cannot be listed is left as it is.
void remove_stale_temporaries(const std::string& directory);

}  // namespace korvalto::platform::linux_host
