#include "platform/linux/files/ordinary_files.h"

#include <sys/stat.h>
#include <unistd.h>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

bool still_ordinary(int fd) {
  struct stat status {};
  if (::fstat(fd, &status) == 0 && S_ISREG(status.st_mode)) return true;
  ::close(fd);
  return false;
}

std::optional<std::size_t> read_file_start(const char* name, std::span<char> buffer) {
  const int fd = ::open(name, ordinary_file_open | O_RDONLY);
  if (fd < 0 || !still_ordinary(fd)) return std::nullopt;
  const ssize_t count = read_some(fd, buffer.data(), buffer.size());
  ::close(fd);
  if (count < 0) return std::nullopt;
  return static_cast<std::size_t>(count);
}

}  // namespace korvalto::platform::linux_host
