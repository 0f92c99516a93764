#include "platform/linux/linux_host_files.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <utility>

#include "platform/file_name_case.h"
#include "platform/linux/case_insensitive_path.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/host_error_map.h"
#include "platform/linux/signals.h"
#include "platform/linux/temporary_files.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr mode_t any_write_permission = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int longest_link_chain = 40;

bool read_only(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & any_write_permission) == 0;
}

// Writes all of `bytes` to `fd`; a write that takes nothing is a full disk.
void write_all(int fd, std::span<const std::byte> bytes) {
  switch (write_fully(fd, bytes.data(), bytes.size())) {
    case WriteStatus::complete:
      return;
    case WriteStatus::refused:
      throw_host_error(errno, HostStep::data);
    case WriteStatus::stalled:
      throw HostError(HostAnswer::disk_full);
  }
}

// Makes a rename in `directory` durable; the rename itself has happened whatever this says.
void sync_directory(const std::string& directory) {
  const int fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return;
  ::fsync(fd);
  ::close(fd);
}

// The file a chain of symbolic links ends at (`path` itself when it is none).
std::string link_target(std::string path) {
  for (int step = 0; step < longest_link_chain; ++step) {
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
    std::string target(static_cast<std::size_t>(status.st_size) + 1, '\0');
    const ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
    if (length < 0) throw_host_error(errno, HostStep::naming);
    target.resize(static_cast<std::size_t>(length));
    if (!target.starts_with('/')) target = directory_of(path) + "/" + target;
    path = target;
  }
  throw_host_error(ELOOP, HostStep::naming);
}

class HostReadableFile : public ReadableFile {
 public:
  explicit HostReadableFile(int fd) : fd_(fd) {}
  ~HostReadableFile() override { ::close(fd_); }
  HostReadableFile(const HostReadableFile&) = delete;
  HostReadableFile& operator=(const HostReadableFile&) = delete;

  std::size_t read(std::span<std::byte> buffer) override {
    for (;;) {
      const ssize_t count = ::read(fd_, buffer.data(), buffer.size());
      if (count >= 0) return static_cast<std::size_t>(count);
      if (errno != EINTR) throw_host_error(errno, HostStep::data);
    }
  }

 private:
  int fd_;
};

// Output to a temporary file that replaces the target at the commit.
class ReplacingFile : public WritableFile {
 public:
  ReplacingFile(int fd, std::string temporary, int slot, std::string target)
      : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target)), slot_(slot) {}
  ~ReplacingFile() override { discard(); }
  ReplacingFile(const ReplacingFile&) = delete;
  ReplacingFile& operator=(const ReplacingFile&) = delete;

  void write(std::span<const std::byte> bytes) override { write_all(fd_, bytes); }

  void sync() override {
    if (::fsync(fd_) != 0) fail(errno, HostStep::data);
  }

  void commit() override {
    if (::fsync(fd_) != 0) fail(errno, HostStep::data);
    const int fd = std::exchange(fd_, -1);
    if (::close(fd) != 0) fail(errno, HostStep::data);
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) fail(errno, HostStep::naming);
    TemporaryFiles::forget(slot_);
    temporary_.clear();
    sync_directory(directory_of(target_));
  }

  void discard() noexcept override {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
    if (!temporary_.empty()) {
      ::unlink(temporary_.c_str());
      TemporaryFiles::forget(slot_);
      temporary_.clear();
    }
  }

 private:
  [[noreturn]] void fail(int error_number, HostStep step) {
    discard();
    throw_host_error(error_number, step);
  }

  int fd_;
  std::string temporary_;  // empty once committed or discarded
  std::string target_;
  int slot_;
};

// Output straight into the target, for a target whose directory takes no new file (or that
// is no ordinary file): cut to length 0 at the first write or the commit.
class InPlaceFile : public WritableFile {
 public:
  InPlaceFile(int fd, bool ordinary) : fd_(fd), ordinary_(ordinary), cut_pending_(ordinary) {}
  ~InPlaceFile() override { discard(); }
  InPlaceFile(const InPlaceFile&) = delete;
  InPlaceFile& operator=(const InPlaceFile&) = delete;

  void write(std::span<const std::byte> bytes) override {
    cut();
    write_all(fd_, bytes);
  }

  void sync() override {
    cut();
    if (ordinary_ && ::fsync(fd_) != 0) throw_host_error(errno, HostStep::data);
  }

  void commit() override {
    cut();
    if (ordinary_ && ::fsync(fd_) != 0) throw_host_error(errno, HostStep::data);
    if (::close(std::exchange(fd_, -1)) != 0) throw_host_error(errno, HostStep::data);
  }

  void discard() noexcept override {
    if (fd_ >= 0) ::close(std::exchange(fd_, -1));
  }

 private:
  void cut() {
    if (!cut_pending_) return;
    if (::ftruncate(fd_, 0) != 0) throw_host_error(errno, HostStep::data);
    cut_pending_ = false;
  }

  int fd_;
  bool ordinary_;
  bool cut_pending_;
};

// A temporary file made beside `target` and registered for clean-up before it exists, so
// that no signal finds it unregistered.
struct Temporary {
  int fd = -1;  // -1 when it could not be made, for the reason in `error_number`
  int error_number = 0;
  std::string path;
  int slot = -1;
};

Temporary create_temporary(const std::string& target, mode_t mode) {
  static std::atomic<unsigned> counter{0};
  Temporary made;
  for (int attempt = 0; attempt < 100; ++attempt) {
    made.path = directory_of(target) + "/." + last_component_of(target) + ".korvalto-" +
                std::to_string(::getpid()) + "-" + std::to_string(counter++);
    made.slot = TemporaryFiles::remember(made.path);
    made.fd = ::open(made.path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
    if (made.fd >= 0) return made;
    made.error_number = errno;
    TemporaryFiles::forget(made.slot);
    if (made.error_number != EEXIST) return made;
  }
  return made;
}

}  // namespace

std::unique_ptr<ReadableFile> LinuxHostFiles::open_for_reading(const std::string& name) {
  const HostPath found = find_host_path(name);
  if (!found.exists) throw HostError(HostAnswer::file_not_found);
  const int fd = ::open(found.path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) throw_host_error(errno, HostStep::naming);
  struct stat status {};
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    throw HostError(HostAnswer::access_denied);
  }
  return std::make_unique<HostReadableFile>(fd);
}

std::unique_ptr<WritableFile> LinuxHostFiles::open_for_writing(const std::string& name) {
  // From the first file written on, SIGINT, SIGTERM and SIGHUP wait for the diary's end of
  // program, which commits or discards the file, instead of cutting a write short.
  signals::take_over();
  const std::string target = link_target(find_host_path(name).path);
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) throw_host_error(errno, HostStep::naming);
    const Temporary made = create_temporary(target, 0666);
    if (made.fd < 0) throw_host_error(made.error_number, HostStep::naming);
    return std::make_unique<ReplacingFile>(made.fd, made.path, made.slot, target);
  }

  if (S_ISDIR(status.st_mode) || read_only(status)) throw HostError(HostAnswer::access_denied);
  // Opening the target checks access as the system sees it, and is the way to write in place.
  const int target_fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (target_fd < 0) throw_host_error(errno, HostStep::naming);
  if (!S_ISREG(status.st_mode)) return std::make_unique<InPlaceFile>(target_fd, false);

  const Temporary made = create_temporary(target, 0600);
  if (made.fd < 0) return std::make_unique<InPlaceFile>(target_fd, true);
  ::close(target_fd);
  auto replacing = std::make_unique<ReplacingFile>(made.fd, made.path, made.slot, target);
  if (::fchmod(made.fd, status.st_mode & 07777) != 0) throw_host_error(errno, HostStep::naming);
  return replacing;
}

void LinuxHostFiles::remove(const std::string& name) {
  const HostPath found = find_host_path(name);
  if (!found.exists) throw HostError(HostAnswer::file_not_found);
  struct stat status {};
  if (::lstat(found.path.c_str(), &status) != 0) throw_host_error(errno, HostStep::naming);
  if (S_ISDIR(status.st_mode) || read_only(status)) throw HostError(HostAnswer::access_denied);
  if (::unlink(found.path.c_str()) != 0) throw_host_error(errno, HostStep::naming);
}

void LinuxHostFiles::rename(const std::string& from, const std::string& to) {
  const HostPath old_path = find_host_path(from);
  if (!old_path.exists) throw HostError(HostAnswer::file_not_found);
  const HostPath new_path = find_host_path(to);
  if (new_path.exists) throw HostError(HostAnswer::access_denied);
  // Never replaces a file that appeared in the meantime.
  if (::renameat2(AT_FDCWD, old_path.path.c_str(), AT_FDCWD, new_path.path.c_str(),
                  RENAME_NOREPLACE) == 0) {
    return;
  }
  if (errno != EINVAL && errno != ENOSYS) throw_host_error(errno, HostStep::naming);
  if (::rename(old_path.path.c_str(), new_path.path.c_str()) != 0) {
    throw_host_error(errno, HostStep::naming);
  }
}

void LinuxHostFiles::link(const std::string& from, const std::string& to) {
  const HostPath old_path = find_host_path(from);
  if (!old_path.exists) throw HostError(HostAnswer::file_not_found);
  const HostPath new_path = find_host_path(to);
  if (new_path.exists) throw HostError(HostAnswer::access_denied);
  if (::linkat(AT_FDCWD, old_path.path.c_str(), AT_FDCWD, new_path.path.c_str(),
               AT_SYMLINK_FOLLOW) != 0) {
    throw_host_error(errno, HostStep::naming);
  }
  sync_directory(directory_of(new_path.path));
}

std::vector<std::string> LinuxHostFiles::match(const std::string& pattern) {
  const std::string last = last_component_of(pattern);
  const std::string directory_name = pattern.substr(0, pattern.size() - last.size());
  const std::string directory =
      directory_name.empty() ? std::string(".") : find_host_path(directory_name).path;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) throw_host_error(errno, HostStep::naming);
  std::vector<std::string> matches;
  int search_error = 0;
  for (;;) {
    errno = 0;  // readdir() tells its end from its failure by errno alone
    const dirent* entry = ::readdir(listing);
    if (entry == nullptr) {
      search_error = errno;
      break;
    }
    const std::string entry_name = entry->d_name;
    if (entry_name.starts_with('.') || !matches_pattern_ignoring_case(last, entry_name)) continue;
    struct stat status {};
    if (::fstatat(::dirfd(listing), entry->d_name, &status, 0) == 0) {
      if (S_ISREG(status.st_mode)) matches.push_back(entry_name);
    } else if (host_answer_for(errno, HostStep::naming) == HostAnswer::device_error) {
      // An entry that cannot be looked at is no ordinary file, unless the device failed.
      search_error = errno;
      break;
    }
  }
  ::closedir(listing);
  if (search_error != 0) throw_host_error(search_error, HostStep::naming);
  std::sort(matches.begin(), matches.end());
  return matches;
}

std::optional<FileIdentity> LinuxHostFiles::identify(const std::string& name) {
  try {
    // The file open_for_writing() would write: the end of a chain of links, found by case.
    const std::string target = link_target(find_host_path(name).path);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) return FileIdentity{status.st_dev, status.st_ino, {}};
    if (errno != ENOENT || ::stat(directory_of(target).c_str(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, last_component_of(target)};
  } catch (const HostError&) {
    return std::nullopt;
  }
}

}  // namespace korvalto::platform::linux_host
