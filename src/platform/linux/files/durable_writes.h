#pragma once

#include <cstddef>
#include <span>
#include <string>

namespace korvalto::platform::linux_host {

// Writes all of `bytes` to the file `fd`, or throws HostError: the host error map's answer
// for a refused write, disk_full for a write that takes nothing (a full disk).
void write_all(int fd, std::span<const std::byte> bytes);

// Makes a change to the names of `directory` (a rename, a new link) durable. The change has
// happened whatever this finds, so it reports nothing.
void sync_directory(const std::string& directory);

}  // namespace korvalto::platform::linux_host
