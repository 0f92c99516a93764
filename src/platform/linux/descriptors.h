#pragma once

#include <sys/types.h>

#include <cstddef>

namespace korvalto::platform::linux_host {

// Plain operations on an open descriptor, shared by the whole Linux layer.

// How a write of a whole buffer ended.
enum class WriteStatus {
  complete,  // every byte went
  refused,   // a write failed; errno holds why
  stalled,   // a write took nothing, or no room came within the patience
};

// How the bytes are handed to the descriptor.
enum class Transfer {
  write,                 // write(2)
  send_without_sigpipe,  // send(2) with MSG_NOSIGNAL: a socket whose reader has gone gives EPIPE
};

// No limit on the wait for room.
inline constexpr int wait_for_ever = -1;

// Writes all `length` bytes at `bytes` to `fd`. An interrupted write is made again; a
// descriptor left non-blocking that has no room (EAGAIN) is waited on with poll() until it
// takes more, for at most `patience_ms` milliseconds in all (wait_for_ever: however long it
// takes). Async-signal-safe, so that a signal handler can give the terminal back with it; a
// handler passes a patience, so that a terminal that takes nothing cannot hang the end.
WriteStatus write_fully(int fd, const void* bytes, std::size_t length,
                        int patience_ms = wait_for_ever,
                        Transfer transfer = Transfer::write) noexcept;

// Reads up to `size` bytes from `fd` into `bytes`, again for a read that a signal interrupted:
// read(2)'s answer otherwise (0 at the end of a file, -1 with errno set for a failure).
ssize_t read_some(int fd, void* bytes, std::size_t size) noexcept;

// Whether `fd` is open on a terminal.
bool is_terminal(int fd);

}  // namespace korvalto::platform::linux_host
