#include "platform/linux/files/durable_file.h"

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "platform/linux/files/case_insensitive_path.h"
#include "platform/linux/files/temporary_files.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr int name_attempts = 100;
// Where an unnamed file is found to be linked under a name.
constexpr const char* own_descriptors = "/proc/self/fd";

std::atomic<unsigned> temporary_count{0};

// The refusals of O_TMPFILE that say the file system (or the kernel) has no unnamed files, as
// against a directory that takes no new file at all.
bool no_unnamed_files(int error_number) {
  return error_number == EOPNOTSUPP || error_number == EISDIR || error_number == EINVAL ||
         error_number == ENOSYS;
}

std::string next_temporary_path(const std::string& directory, const std::string& target_name) {
  return directory + "/" + temporary_name(target_name, ::getpid(), temporary_count++);
}

std::string descriptor_path(int fd) {
  return std::string(own_descriptors) + "/" + std::to_string(fd);
}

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

}  // namespace

std::string staged_path_of(const std::string& target) {
  return directory_of(target) + "/" + staged_name(last_component_of(target));
}

void sync_directory(const std::string& directory) {
  const Descriptor opened(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (opened.is_open()) ::fsync(opened.get());
}

DurableFile::DurableFile(const std::string& target, mode_t mode)
    : target_(target), directory_(directory_of(target)) {
  remove_stale_temporaries(directory_);
  // Without the process's descriptors in /proc an unnamed file could not be given a name.
  if (::access(own_descriptors, X_OK) == 0) {
    file_ = Descriptor(::open(directory_.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode));
    if (file_.is_open()) return;
    if (!no_unnamed_files(errno)) {
      refusal_ = errno;
      return;
    }
  }
  create_named(mode);
}

DurableFile::~DurableFile() {
  discard();
}

DurableFile::DurableFile(const std::string& target, const SecondNameOf& of)
    : target_(target), directory_(directory_of(target)) {
  remove_stale_temporaries(directory_);
  refusal_ = link_named(of.source);
}

int DurableFile::make_named(const std::function<int()>& make) {
  const std::string target_name = last_component_of(target_);
  int refusal = EEXIST;
  for (int attempt = 0; attempt < name_attempts && refusal == EEXIST; ++attempt) {
    path_ = next_temporary_path(directory_, target_name);
    // Registered before it exists, so that no signal finds it unregistered.
    slot_ = TemporaryFiles::remember(path_);
    refusal = make();
    if (refusal != 0) forget_name();
  }
  return refusal;
}

int DurableFile::link_named(const std::string& existing) {
  return make_named([&] {
    return ::linkat(AT_FDCWD, existing.c_str(), AT_FDCWD, path_.c_str(), AT_SYMLINK_FOLLOW) == 0
               ? 0
               : errno;
  });
}

void DurableFile::create_named(mode_t mode) {
  refusal_ = make_named([&] {
    file_ = Descriptor(::open(path_.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode));
    return file_.is_open() ? 0 : errno;
  });
}

void DurableFile::write(std::span<const std::byte> bytes) {
  write_all(file_.get(), bytes);
}

void DurableFile::name_unnamed() {
  const int refusal = link_named(descriptor_path(file_.get()));
  if (refusal != 0) fail(refusal, HostStep::naming);
}

void DurableFile::sync() {
  if (::fsync(file_.get()) != 0) fail(errno, HostStep::data);
}

void DurableFile::stage() {
  sync();
  if (path_.empty()) name_unnamed();
  const std::string staged_path = staged_path_of(target_);
  if (::rename(path_.c_str(), staged_path.c_str()) != 0) fail(errno, HostStep::naming);
  forget_name();
  path_ = staged_path;
  staged_ = true;
  sync_directory(directory_);
}

void DurableFile::commit() {
  if (file_.is_open()) {
    sync();
    // An unnamed file is named only now and renamed into place at once: only a kill between
    // the two leaves the name behind.
    if (path_.empty()) name_unnamed();
    if (const int refusal = file_.close(); refusal != 0) fail(refusal, HostStep::data);
  }
  if (::rename(path_.c_str(), target_.c_str()) != 0) fail(errno, HostStep::naming);
  forget_name();
  sync_directory(directory_);
}

void DurableFile::commit_as_new() {
  sync();
  if (path_.empty()) {
    // A link never replaces a file: one of the name that is there by now stays as it is.
    if (::linkat(AT_FDCWD, descriptor_path(file_.get()).c_str(), AT_FDCWD, target_.c_str(),
                 AT_SYMLINK_FOLLOW) != 0) {
      fail(errno, HostStep::naming);
    }
    // In place and on the disk: what the close says changes nothing.
    file_.reset();
    sync_directory(directory_);
    return;
  }
  if (const int refusal = file_.close(); refusal != 0) fail(refusal, HostStep::data);
  if (::renameat2(AT_FDCWD, path_.c_str(), AT_FDCWD, target_.c_str(), RENAME_NOREPLACE) != 0) {
    if (errno != EINVAL && errno != ENOSYS) fail(errno, HostStep::naming);
    if (::rename(path_.c_str(), target_.c_str()) != 0) fail(errno, HostStep::naming);
  }
  forget_name();
  sync_directory(directory_);
}

void DurableFile::forget_name() noexcept {
  TemporaryFiles::forget(slot_);
  slot_ = -1;
  path_.clear();
}

void DurableFile::discard() noexcept {
  file_.reset();
  if (!path_.empty() && !staged_) ::unlink(path_.c_str());
  forget_name();
}

void DurableFile::fail(int error_number, HostStep step) {
  discard();
  throw_host_error(error_number, step);
}

}  // namespace korvalto::platform::linux_host
