/*
 * Mounts a tmpfs of a chosen size over a directory and lets a test run it out of space. The
 * constructor records whether the mount succeeded, and the destructor undoes only one that did.
 * fill() and free_one_block() share a filler file, found by its name, and change it in whole
 * blocks.
 */
#include "e2e/small_disk.h"

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cerrno>
#include <vector>

namespace korvalto::e2e {
namespace {

// tmpfs counts its size in pages.
constexpr std::size_t block_size = 4096;

}  // namespace

SmallDisk::SmallDisk(const std::string& directory, std::size_t bytes) : directory_(directory) {
  const std::string size = "size=" + std::to_string(bytes) + ",mode=0777";
  mounted_ =
      ::mount("korvalto-test", directory.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, size.c_str()) == 0;
}

// MNT_DETACH takes the mount off the directory at once, even while a process still has a file open
// there.
SmallDisk::~SmallDisk() {
  if (mounted_) ::umount2(directory_.c_str(), MNT_DETACH);
}

void SmallDisk::fill(const std::string& filler_name) {
  const std::string path = directory_ + "/" + filler_name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
  if (fd < 0) return;
  const std::vector<char> block(block_size, 'x');
  while (::write(fd, block.data(), block.size()) == static_cast<ssize_t>(block.size())) {
  }
  // A block written in part is given back whole: the filler stays a whole number of blocks.
  const off_t size = ::lseek(fd, 0, SEEK_END);
  // From 10000 bytes this cuts 10000 % 4096 = 1808 and leaves 8192, two blocks.
  if (size >= 0 && ::ftruncate(fd, size - size % static_cast<off_t>(block_size)) != 0) {
    ::close(fd);
    return;
  }
  ::fsync(fd);
  ::close(fd);
}

void SmallDisk::free_one_block(const std::string& filler_name) {
  const std::string path = directory_ + "/" + filler_name;
  const int fd = ::open(path.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return;
  const off_t size = ::lseek(fd, 0, SEEK_END);
  if (size >= static_cast<off_t>(block_size)) {
    [[maybe_unused]] const int cut = ::ftruncate(fd, size - static_cast<off_t>(block_size));
  }
  ::close(fd);
}

bool SmallDisk::set_read_only(bool read_only) {
  // A remount sets the flags anew: nosuid and nodev would be lost if not named again.
  const unsigned long flags = MS_REMOUNT | MS_NOSUID | MS_NODEV | (read_only ? MS_RDONLY : 0);
  return ::mount("korvalto-test", directory_.c_str(), "tmpfs", flags, nullptr) == 0;
}

}  // namespace korvalto::e2e
