/*
 * Turns the outcome of a whole write into a return or a HostError, and flushes a directory after a
 * change to its names.
 */
#include "platform/linux/files/durable_writes.h"

#include <fcntl.h>

#include <cerrno>

#include "platform/host_files.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/files/host_error_map.h"

namespace korvalto::platform::linux_host {

void write_all(int fd, std::span<const std::byte> bytes) {
  // No patience is given, so a non-blocking descriptor without room is waited on however long it
  // takes.
  switch (write_fully(fd, bytes.data(), bytes.size())) {
    case WriteStatus::complete:
      return;
    case WriteStatus::refused:
      throw_host_error(errno, HostStep::data);
    case WriteStatus::stalled:
      throw HostError(HostAnswer::disk_full);
  }
}

void sync_directory(const std::string& directory) {
  const Descriptor opened(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.is_open()) ::fsync(opened.get());
}

}  // namespace korvalto::platform::linux_host
