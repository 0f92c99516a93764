/*
 * Reads the start of a named file with a single successful read, refusing whatever is not a
 * regular file.
 */
#include "platform/linux/ordinary_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace korvalto::platform::linux_host {

// On false, fd is already closed; on true, the caller still has to close it.
bool still_ordinary(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return true;
  ::close(fd);
  return false;
}

std::optional<std::size_t> read_file_start(const char* name, std::span<char> buffer) {
  const int fd = ::open(name, ordinary_file_open | O_RDONLY);
  if (fd < 0 || !still_ordinary(fd)) return std::nullopt;
  ssize_t count = 0;
  do {
    count = ::read(fd, buffer.data(), buffer.size());
  } while (count < 0 && errno == EINTR);
  ::close(fd);
  // An empty file gives 0, not nullopt.
  if (count < 0) return std::nullopt;
  return static_cast<std::size_t>(count);
}

}  // namespace korvalto::platform::linux_host
