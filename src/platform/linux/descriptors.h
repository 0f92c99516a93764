#pragma once

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <utility>

namespace korvalto::platform::linux_host {

// An open file descriptor and the duty to close it: closed when the holder goes, so that no
// early return or exception leaves one open; moved, never copied. Whatever the Linux layer
// opens is held in one from the moment it is opened, but for the signals' wake pipe, which
// the signal handlers write to until the process has gone and so is never closed. It needs
// neither exceptions nor the C++ run-time, so the korvalto command is built with it as well.
class Descriptor {
 public:
  Descriptor() noexcept = default;
  // Takes over `fd` as open(2) and its kin answer: a negative one holds nothing.
  explicit Descriptor(int fd) noexcept : fd_(fd) {}
  ~Descriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  Descriptor(Descriptor&& other) noexcept : fd_(std::exchange(other.fd_, none)) {}
  Descriptor& operator=(Descriptor&& other) noexcept {
    if (this != &other) {
      reset();
      fd_ = std::exchange(other.fd_, none);
    }
    return *this;
  }
  Descriptor(const Descriptor&) = delete;
  Descriptor& operator=(const Descriptor&) = delete;

  // Whether it holds a descriptor.
  bool is_open() const noexcept { return fd_ >= 0; }
  // The descriptor, for the system calls; negative when none is held. It stays this holder's.
  int get() const noexcept { return fd_; }

  // Closes it now, for where the close's answer counts (the last write-back of a file on a
  // network file system may fail only here): 0, or the errno value of a failed close. It holds
  // nothing afterwards either way, as Linux has let the descriptor go whatever close(2)
  // answers, so it is never closed twice. 0 when nothing is held.
  [[nodiscard]] int close() noexcept {
    if (fd_ < 0) return 0;
    return ::close(std::exchange(fd_, none)) == 0 ? 0 : errno;
  }
  // Closes it now where the answer changes nothing (a file only read, one discarded).
  void reset() noexcept {
    if (fd_ >= 0) ::close(std::exchange(fd_, none));
  }

 private:
  static constexpr int none = -1;
  int fd_ = none;
};

// Plain operations on an open descriptor, shared by the whole Linux layer.

// How a write of a whole buffer ended.
enum class WriteStatus {
  complete,  // every byte went
  refused,   // a write failed; errno holds why
  stalled,   // a write took nothing, or no room came within the patience
};

// No limit on the wait for room.
inline constexpr int wait_for_ever = -1;

// Writes all `length` bytes at `bytes` to `fd`. An interrupted write is made again; a
// descriptor left non-blocking that has no room (EAGAIN) is waited on with poll() until it
// takes more, for at most `patience_ms` milliseconds in all (wait_for_ever: however long it
// takes). Async-signal-safe, so that a signal handler can give the terminal back with it; a
// handler passes a patience, so that a terminal that takes nothing cannot hang the end.
WriteStatus write_fully(int fd, const void* bytes, std::size_t length,
                        int patience_ms = wait_for_ever) noexcept;

// Reads up to `size` bytes from `fd` into `bytes`, again for a read that a signal interrupted:
// read(2)'s answer otherwise (0 at the end of a file, -1 with errno set for a failure).
ssize_t read_some(int fd, void* bytes, std::size_t size) noexcept;

// Whether `fd` is open on a terminal.
bool is_terminal(int fd);

}  // namespace korvalto::platform::linux_host
