#include "platform/linux/files/linux_host_files.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "platform/file_name_case.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/directory_stream.h"
#include "platform/linux/files/durable_file.h"
#include "platform/linux/files/file_copy.h"
#include "platform/linux/files/host_error_map.h"
#include "platform/linux/files/ordinary_files.h"
#include "platform/linux/process/signals.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr mode_t any_write_permission = S_IWUSR | S_IWGRP | S_IWOTH;
constexpr int longest_link_chain = 40;

bool read_only(const struct stat& status) {
  return S_ISREG(status.st_mode) && (status.st_mode & any_write_permission) == 0;
}

// The refusals of a hard link that say the file system takes no second name for this file:
// another device, no links at all (FAT), protected links, too many links already.
bool links_refused(int error_number) {
  return error_number == EXDEV || error_number == EPERM || error_number == EOPNOTSUPP ||
         error_number == EMLINK || error_number == ENOSYS;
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

// A file open for reading. Only an ordinary file gets here (open_for_reading refuses anything
// else), so every read is a read of its bytes.
class HostReadableFile : public ReadableFile {
 public:
  explicit HostReadableFile(Descriptor file) : file_(std::move(file)) {}

  std::size_t read(std::span<std::byte> buffer) override {
    const ssize_t count = read_some(file_.get(), buffer.data(), buffer.size());
    if (count < 0) throw_host_error(errno, HostStep::data);
    return static_cast<std::size_t>(count);
  }

  std::uint64_t skip_to_last(std::uint64_t count) override {
    struct stat status {};
    if (::fstat(file_.get(), &status) != 0) throw_host_error(errno, HostStep::data);
    const auto size = static_cast<std::uint64_t>(status.st_size);
    if (size <= count) return 0;
    const std::uint64_t skipped = size - count;
    if (::lseek(file_.get(), static_cast<off_t>(skipped), SEEK_SET) < 0) {
      throw_host_error(errno, HostStep::data);
    }
    return skipped;
  }

  std::optional<FileIdentity> identity() const override {
    struct stat status {};
    if (::fstat(file_.get(), &status) != 0) return std::nullopt;
    return FileIdentity{status.st_dev, status.st_ino, {}};
  }

 private:
  Descriptor file_;
};

// Where a file staged for `name` waits: beside the file open_for_writing() would write.
std::string staged_path_for(const std::string& name) {
  return staged_path_of(link_target(find_host_path(name).path));
}

// A path as the user would type it in the current directory: without a leading "./".
std::string shown_path(const std::string& path) {
  return path.starts_with("./") ? path.substr(2) : path;
}

}  // namespace

std::unique_ptr<ReadableFile> LinuxHostFiles::open_for_reading(const std::string& name) {
  // The name as written is tried first: a file spelled as on the disk opens without a look-up.
  // Opened without waiting, so that a FIFO does not hold the run, and never as its terminal;
  // what is not an ordinary file is then refused before anything of it is read.
  Descriptor opened(::open(name.c_str(), ordinary_file_open | O_RDONLY));
  if (!opened.is_open() && errno == ENOENT) {
    const HostPath found = find_host_path(name);
    if (!found.exists) throw HostError(HostAnswer::file_not_found);
    opened = Descriptor(::open(found.path.c_str(), ordinary_file_open | O_RDONLY));
  }
  if (!opened.is_open()) throw_host_error(errno, HostStep::naming);
  if (!is_ordinary_file(opened.get())) throw HostError(HostAnswer::access_denied);
  return std::make_unique<HostReadableFile>(std::move(opened));
}

std::unique_ptr<WritableFile> LinuxHostFiles::open_for_writing(const std::string& name) {
  // From the first file written on, SIGINT, SIGTERM and SIGHUP wait for the diary's end of
  // program, which commits or discards the file, instead of cutting a write short.
  signals::take_over();
  const std::string target = link_target(find_host_path(name).path);
  struct stat status {};
  if (::lstat(target.c_str(), &status) != 0) {
    if (errno != ENOENT) throw_host_error(errno, HostStep::naming);
    auto made = std::make_unique<DurableFile>(target, 0666);
    if (!made->made()) throw_host_error(made->refusal(), HostStep::naming);
    return made;
  }

  if (!S_ISREG(status.st_mode) || read_only(status)) throw HostError(HostAnswer::access_denied);
  // Opening the target checks access as the system sees it; nothing is written through it.
  {
    const Descriptor checked(::open(target.c_str(), ordinary_file_open | O_WRONLY));
    if (!checked.is_open()) throw_host_error(errno, HostStep::naming);
    if (!is_ordinary_file(checked.get())) throw HostError(HostAnswer::access_denied);
  }

  // Never written in place: a run cut short between cutting the file and writing it would
  // leave it empty for good. Where no new file can be made beside the target (its directory
  // takes none, no inode is left), that refusal is the answer and the target stays as it was.
  auto made = std::make_unique<DurableFile>(target, 0600);
  if (!made->made()) throw_host_error(made->refusal(), HostStep::naming);
  if (::fchmod(made->fd(), status.st_mode & 07777) != 0) throw_host_error(errno, HostStep::naming);
  return made;
}

void LinuxHostFiles::remove(const std::string& name) {
  const HostPath found = find_host_path(name);
  if (!found.exists) throw HostError(HostAnswer::file_not_found);
  struct stat status {};
  if (::lstat(found.path.c_str(), &status) != 0) throw_host_error(errno, HostStep::naming);
  if (S_ISDIR(status.st_mode) || read_only(status)) throw HostError(HostAnswer::access_denied);
  if (::unlink(found.path.c_str()) != 0) throw_host_error(errno, HostStep::naming);
}

void LinuxHostFiles::copy_to_new_name(const std::string& from, const std::string& to) {
  // As for output: a signal that ends the run waits for the end of program, not cutting a
  // copy short.
  signals::take_over();
  const HostPath old_path = find_host_path(from);
  if (!old_path.exists) throw HostError(HostAnswer::file_not_found);
  const HostPath new_path = find_host_path(to);
  if (new_path.exists) throw HostError(HostAnswer::access_denied);
  struct stat status {};
  if (::stat(old_path.path.c_str(), &status) != 0) throw_host_error(errno, HostStep::naming);
  if (!S_ISREG(status.st_mode)) throw HostError(HostAnswer::access_denied);

  // The file a symbolic link points to gets the name; the link stays as it is.
  if (::linkat(AT_FDCWD, old_path.path.c_str(), AT_FDCWD, new_path.path.c_str(),
               AT_SYMLINK_FOLLOW) == 0) {
    sync_directory(directory_of(new_path.path));
    return;
  }
  if (!links_refused(errno)) throw_host_error(errno, HostStep::naming);
  copy_to_new_file(old_path.path, new_path.path);
}

void LinuxHostFiles::copy_over_in_one_step(const std::string& from, const std::string& to) {
  // As for output: a signal that ends the run waits for the end of program.
  signals::take_over();
  const HostPath old_path = find_host_path(from);
  if (!old_path.exists) throw HostError(HostAnswer::file_not_found);
  struct stat source {};
  if (::stat(old_path.path.c_str(), &source) != 0) throw_host_error(errno, HostStep::naming);
  if (!S_ISREG(source.st_mode)) throw HostError(HostAnswer::access_denied);
  // The file a symbolic link points to is replaced; the link stays as it is.
  const std::string target = link_target(find_host_path(to).path);
  struct stat replaced {};
  if (::lstat(target.c_str(), &replaced) == 0) {
    if (!S_ISREG(replaced.st_mode) || read_only(replaced)) {
      throw HostError(HostAnswer::access_denied);
    }
    // A rename between two names of one file leaves both, and the temporary's too.
    if (replaced.st_dev == source.st_dev && replaced.st_ino == source.st_ino) return;
  } else if (errno != ENOENT) {
    throw_host_error(errno, HostStep::naming);
  }

  DurableFile second_name(target, DurableFile::SecondNameOf{old_path.path});
  if (second_name.made()) {
    second_name.commit();
    return;
  }
  if (!links_refused(second_name.refusal())) {
    throw_host_error(second_name.refusal(), HostStep::naming);
  }
  copy_over_file(old_path.path, target);
}

std::vector<std::string> LinuxHostFiles::match(const std::string& name) {
  const std::string last = last_component_of(name);
  const std::string directory_name = name.substr(0, name.size() - last.size());
  const std::string directory =
      directory_name.empty() ? std::string(".") : find_host_path(directory_name).path;
  DirectoryStream listing(directory.c_str());
  if (!listing.is_open()) throw_host_error(errno, HostStep::naming);
  std::vector<std::string> matches;
  while (const dirent* entry = listing.next()) {
    const std::string entry_name = entry->d_name;
    if (!same_name_ignoring_case(entry_name, last)) continue;
    struct stat status {};
    if (::fstatat(listing.fd(), entry->d_name, &status, 0) == 0) {
      if (S_ISREG(status.st_mode)) matches.push_back(entry_name);
    } else if (host_answer_for(errno, HostStep::naming) == HostAnswer::device_error) {
      // An entry that cannot be looked at is no ordinary file, unless the device failed.
      throw_host_error(errno, HostStep::naming);
    }
  }
  if (errno != 0) throw_host_error(errno, HostStep::naming);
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

void LinuxHostFiles::append(const std::string& name, std::span<const std::byte> bytes) {
  const HostPath found = find_host_path(name);
  if (found.exists) {
    struct stat status {};
    if (::stat(found.path.c_str(), &status) != 0) throw_host_error(errno, HostStep::naming);
    if (S_ISDIR(status.st_mode) || read_only(status)) throw HostError(HostAnswer::access_denied);
  }
  const int flags = O_WRONLY | O_APPEND | O_CLOEXEC | (found.exists ? 0 : O_CREAT | O_EXCL);
  const Descriptor file(::open(found.path.c_str(), flags, 0666));
  if (!file.is_open()) throw_host_error(errno, HostStep::naming);

  // One write, never a second for the rest of a short one: what a full disk cuts short stays
  // a part that the reader of the file can tell from a whole line.
  ssize_t written = 0;
  do {
    written = ::write(file.get(), bytes.data(), bytes.size());
  } while (written < 0 && errno == EINTR);
  if (written < 0) throw_host_error(errno, HostStep::data);
  if (static_cast<std::size_t>(written) < bytes.size()) throw HostError(HostAnswer::disk_full);
  if (::fsync(file.get()) != 0) throw_host_error(errno, HostStep::data);
  if (!found.exists) sync_directory(directory_of(found.path));
}

StagedName LinuxHostFiles::staged(const std::string& name) {
  try {
    const std::string path = staged_path_for(name);
    StagedName found{StagedKind::none, shown_path(path)};
    struct stat status {};
    if (::lstat(path.c_str(), &status) != 0) return found;
    found.kind = S_ISREG(status.st_mode)   ? StagedKind::file
                 : S_ISDIR(status.st_mode) ? StagedKind::directory
                                           : StagedKind::other;
    return found;
  } catch (const HostError&) {
    return {};
  }
}

std::unique_ptr<ReadableFile> LinuxHostFiles::open_staged(const std::string& name) {
  Descriptor opened(
      ::open(staged_path_for(name).c_str(), ordinary_file_open | O_RDONLY | O_NOFOLLOW));
  // O_NOFOLLOW refuses a symbolic link with ELOOP, which elsewhere means a loop on the way.
  if (!opened.is_open() && errno == ELOOP) throw HostError(HostAnswer::access_denied);
  if (!opened.is_open()) throw_host_error(errno, HostStep::naming);
  if (!is_ordinary_file(opened.get())) throw HostError(HostAnswer::access_denied);
  return std::make_unique<HostReadableFile>(std::move(opened));
}

void LinuxHostFiles::remove_staged(const std::string& name) {
  // unlink() takes a link itself and never a directory (EISDIR).
  if (::unlink(staged_path_for(name).c_str()) != 0 && errno != ENOENT) {
    throw_host_error(errno, HostStep::naming);
  }
}

OutsideFile LinuxHostFiles::open_outside(const std::string& path) {
  // Without waiting, so that a FIFO does not hold the run, and never as its terminal: what is
  // not an ordinary file is refused before anything of it is read.
  Descriptor opened(::open(path.c_str(), ordinary_file_open | O_RDONLY));
  if (!opened.is_open()) return {nullptr, std::strerror(errno)};
  struct stat status {};
  if (::fstat(opened.get(), &status) != 0) return {nullptr, std::strerror(errno)};
  if (S_ISDIR(status.st_mode)) return {nullptr, std::strerror(EISDIR)};
  if (!S_ISREG(status.st_mode)) return {nullptr, "Not an ordinary file"};
  return {std::make_unique<HostReadableFile>(std::move(opened)), {}};
}

DirectoryLock LinuxHostFiles::lock_directory() {
  return lock_.take(".");
}

}  // namespace korvalto::platform::linux_host
