#pragma once

#include <cstddef>
#include <exception>
#include <memory>
#include <span>
#include <string>
#include <vector>

namespace korvalto::platform {

// How the host refused a file request, in the terms the diary's file layer knows. The table
// from host conditions (errno) to these answers is the Linux layer's host error map.
enum class HostAnswer {
  file_not_found,
  path_not_found,
  access_denied,
  sharing_violation,
  no_directory_entry,  // no room for a new directory entry or inode, no file handle left
  write_protected,     // read-only file system
  disk_full,           // a short write
  device_error,        // EIO and its kin
  not_same_device,
  other,
};

// Thrown by the host layer only; the file layer turns it into the diary's numbered error.
class HostError : public std::exception {
 public:
  explicit HostError(HostAnswer answer) : answer_(answer) {}
  HostAnswer answer() const { return answer_; }
  const char* what() const noexcept override { return "host file error"; }

 private:
  HostAnswer answer_;
};

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to buffer.size() bytes; 0 at the end of the file. Throws HostError.
  virtual std::size_t read(std::span<std::byte> buffer) = 0;
};

class WritableFile {
 public:
  virtual ~WritableFile() = default;
  // Writes all of `bytes` or throws HostError (disk_full for a short write).
  virtual void write(std::span<const std::byte> bytes) = 0;
  // Makes what was written the file's content, durably. Throws HostError.
  virtual void commit() = 0;
  // Drops what was written; the file keeps its old content. Never throws.
  virtual void discard() noexcept = 0;
};

// The host's files. Names are the diary's own (upper case, no directory part unless the
// program gives one); the host layer finds existing files without regard to case.
class HostFiles {
 public:
  virtual ~HostFiles() = default;

  virtual std::unique_ptr<ReadableFile> open_for_reading(const std::string& name) = 0;
  // Checks access at once; the old content stays until commit().
  virtual std::unique_ptr<WritableFile> open_for_writing(const std::string& name) = 0;
  virtual void remove(const std::string& name) = 0;
  virtual void rename(const std::string& from, const std::string& to) = 0;
  // The names of the ordinary files that match `pattern` (with * and ?), in the host's order.
  virtual std::vector<std::string> match(const std::string& pattern) = 0;
};

}  // namespace korvalto::platform
