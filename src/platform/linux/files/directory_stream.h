#pragma once

#include <dirent.h>

#include <cerrno>
#include <utility>

namespace korvalto::platform::linux_host {

// An open directory stream (opendir(3)) and the duty to close it, as Descriptor holds a
// descriptor: closed when the holder goes, so that no early return or exception leaves one
// open; moved, never copied.
class DirectoryStream {
 public:
  DirectoryStream() noexcept = default;
  // Opens the directory `path` with opendir(3); where that fails, is_open() is false and errno
  // says why.
  explicit DirectoryStream(const char* path) noexcept : stream_(::opendir(path)) {}
  ~DirectoryStream() { reset(); }
  DirectoryStream(DirectoryStream&& other) noexcept
      : stream_(std::exchange(other.stream_, nullptr)) {}
  DirectoryStream& operator=(DirectoryStream&& other) noexcept {
    if (this != &other) {
      reset();
      stream_ = std::exchange(other.stream_, nullptr);
    }
    return *this;
  }
  DirectoryStream(const DirectoryStream&) = delete;
  DirectoryStream& operator=(const DirectoryStream&) = delete;

  // Whether it holds a stream.
  bool is_open() const noexcept { return stream_ != nullptr; }
  // The stream's own descriptor (dirfd(3)), for the calls that name an entry relative to the
  // directory; it stays the stream's, closed with it. Only while is_open().
  int fd() const noexcept { return ::dirfd(stream_); }
  // The next entry (readdir(3)), valid until the next call; nullptr at the end and on a
  // failure, which errno tells apart: 0 at the end. Only while is_open().
  const dirent* next() noexcept {
    errno = 0;  // readdir() tells its end from its failure by errno alone
    return ::readdir(stream_);
  }

  // Closes it now, where the answer changes nothing (a directory only listed).
  void reset() noexcept {
    if (stream_ != nullptr) ::closedir(std::exchange(stream_, nullptr));
  }

 private:
  DIR* stream_ = nullptr;
};

}  // namespace korvalto::platform::linux_host
