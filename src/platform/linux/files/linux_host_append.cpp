// The host's append: one write(2) in O_APPEND mode, then fsync(2), so that a line added to a
// file lands whole at its end or, cut short by a full disk, as a part that the reader of the
// file can tell from a whole line.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/linux/descriptors.h"
#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/durable_file.h"
#include "platform/linux/files/host_error_map.h"
#include "platform/linux/files/linux_host_files.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr mode_t any_write_permission = S_IWUSR | S_IWGRP | S_IWOTH;

}  // namespace

void LinuxHostFiles::append(const std::string& name, std::span<const std::byte> bytes) {
  const HostPath found = find_host_path(name);
  if (found.exists) {
    struct stat status {};
    if (::stat(found.path.c_str(), &status) != 0) throw_host_error(errno, HostStep::naming);
    // As for every other write of the host: a file without any write permission bit is
    // read-only, for root as well.
    if (S_ISDIR(status.st_mode) ||
        (S_ISREG(status.st_mode) && (status.st_mode & any_write_permission) == 0)) {
      throw HostError(HostAnswer::access_denied);
    }
  }
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (found.exists ? 0 : O_CREAT | O_EXCL);
  const Descriptor file(::open(found.path.c_str(), flags, 0666));
  if (!file.is_open()) throw_host_error(errno, HostStep::naming);

  ssize_t written = 0;
  do {
    written = ::write(file.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) throw_host_error(errno, HostStep::data);
  if (static_cast<std::size_t>(written) < bytes.size()) throw HostError(HostAnswer::disk_full);
  if (::fsync(file.get()) != 0) throw_host_error(errno, HostStep::data);
  if (!found.exists) sync_directory(directory_of(found.path));
}

}  // namespace korvalto::platform::linux_host
