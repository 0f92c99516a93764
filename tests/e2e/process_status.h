#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>

namespace korvalto::e2e {

// What /proc tells of a process the test started.

// The bytes the process has taken with read(2) and its kin so far (rchar of /proc/<pid>/io);
// nothing when that cannot be read. A key typed has reached the program once it grows.
std::optional<std::uint64_t> bytes_read_by(pid_t pid);
// The bytes it has handed to write(2) and its kin so far (wchar); nothing when that cannot be
// read. It stops growing while the process waits for a terminal that takes no more.
std::optional<std::uint64_t> bytes_written_by(pid_t pid);

// The most memory the process has held resident since it started its program (VmHWM of
// /proc/<pid>/status), in kilobytes; nothing when that cannot be read.
std::optional<std::uint64_t> peak_resident_kilobytes(pid_t pid);

// The state letter of /proc/<pid>/stat: 'T' stopped, 'S' sleeping, 'R' running, and so on; 0
// when the process is gone.
char state_of(pid_t pid);

}  // namespace korvalto::e2e
