#pragma once

#include <fcntl.h>

#include <cstddef>
#include <optional>
#include <span>

namespace korvalto::platform::linux_host {

// Only ordinary files are read and written: a FIFO would hold the open until another program
// opens its other end, a device would be read or written for ever (/dev/zero) or change the
// run's terminal, a directory is no file. The kind is looked at on the open file: that open
// never waits (O_NONBLOCK) and never makes a terminal the run's own (O_NOCTTY). O_NONBLOCK
// changes nothing for an ordinary file, so it stays set.
inline constexpr int ordinary_file_open = O_NONBLOCK | O_NOCTTY | O_CLOEXEC;

// Whether the open file `fd` is an ordinary one.
bool is_ordinary_file(int fd);

// The first bytes of the ordinary file `name`, up to the buffer's size, in one read; nothing
// when it cannot be opened or read, or is not an ordinary file.
std::optional<std::size_t> read_file_start(const char* name, std::span<char> buffer);

}  // namespace korvalto::platform::linux_host
