#include "platform/linux/files/file_copy.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstddef>
#include <memory>

#include "platform/host_files.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/durable_file.h"
#include "platform/linux/files/host_error_map.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr std::size_t block_size = 64 * 1024;

// The source, opened for the copy. Not blocked by a pipe or a device that waits for a peer:
// they are refused before anything is read.
Descriptor open_source(const std::string& path) {
  Descriptor source(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
  if (!source.is_open()) throw_host_error(errno, HostStep::naming);
  return source;
}

// A refusal while the bytes move is what a write's refusal is: a full disk, a failing or
// read-only device and a sharing violation say so; anything else is a refusal of its own kind
// (not, say, a name that exists).
HostAnswer transfer_answer(HostAnswer answer) {
  switch (answer) {
    case HostAnswer::disk_full:
    case HostAnswer::device_error:
    case HostAnswer::write_protected:
    case HostAnswer::sharing_violation:
      return answer;
    default:
      return HostAnswer::other;
  }
}

void copy_bytes(int from, DurableFile& to) {
  std::array<std::byte, block_size> block;
  for (;;) {
    const ssize_t count = read_some(from, block.data(), block.size());
    if (count == 0) return;
    if (count < 0) throw HostError(transfer_answer(host_answer_for(errno, HostStep::data)));
    try {
      to.write(std::span<const std::byte>(block.data(), static_cast<std::size_t>(count)));
    } catch (const HostError& failure) {
      throw HostError(transfer_answer(failure.answer()));
    }
  }
}

// The whole copy of the ordinary file open as `from`, written to a durable file beside
// `target` with the source's permission bits, not yet committed.
std::unique_ptr<DurableFile> whole_copy(const Descriptor& from, const std::string& target) {
  struct stat status {};
  if (::fstat(from.get(), &status) != 0) throw_host_error(errno, HostStep::naming);
  if (!S_ISREG(status.st_mode)) throw HostError(HostAnswer::access_denied);

  auto copy = std::make_unique<DurableFile>(target, 0600);
  if (!copy->made()) throw_host_error(copy->refusal(), HostStep::naming);
  // A file system without permission bits (FAT) may refuse them; the copy is the same.
  ::fchmod(copy->fd(), status.st_mode & 0777);
  copy_bytes(from.get(), *copy);
  return copy;
}

}  // namespace

void copy_to_new_file(const std::string& source, const std::string& target) {
  const Descriptor from = open_source(source);
  const std::unique_ptr<DurableFile> copy = whole_copy(from, target);
  // The name is taken without replacing only where it is spelled the same; one in another
  // case is looked for here.
  if (find_host_path(target).exists) throw HostError(HostAnswer::access_denied);
  copy->commit_as_new();
}

void copy_over_file(const std::string& source, const std::string& target) {
  const Descriptor from = open_source(source);
  const std::unique_ptr<DurableFile> copy = whole_copy(from, target);
  copy->commit();
}

}  // namespace korvalto::platform::linux_host
