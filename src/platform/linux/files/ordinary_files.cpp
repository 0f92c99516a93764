/*
 * Judges a file's kind by fstat() on the open descriptor, so the file that passes is the one then
 * read, even if its name changes hands.
 */
#include "platform/linux/files/ordinary_files.h"

#include <sys/stat.h>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

bool is_ordinary_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

std::optional<std::size_t> read_file_start(const char* name, std::span<char> buffer) {
  const Descriptor file(::open(name, ordinary_file_open | O_RDONLY));
  if (!file.is_open() || !is_ordinary_file(file.get())) return std::nullopt;
  const ssize_t count = read_some(file.get(), buffer.data(), buffer.size());
  if (count < 0) return std::nullopt;
  // An empty file gives 0, not nothing.
  return static_cast<std::size_t>(count);
}

}  // namespace korvalto::platform::linux_host
