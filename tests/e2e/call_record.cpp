// Put in front of the C library with LD_PRELOAD: writes a line for every call of interest the
// program makes to the file named by KORVALTO_CALL_RECORD, in the order it makes them. Lets a
// test see that a run installs nothing, what its lock costs, and in which order it makes its
// files durable. The lines:
//   sigaction, signal, pipe, pipe2, flock   the call of that name
//   open directory                          an open of a directory
//   write INODE                             a write to an ordinary file the program opened
//                                           for writing itself (not an inherited standard
//                                           output)
//   fsync INODE, fdatasync INODE            of an ordinary file
//   fsync directory                         of a directory
//   link INODE NAME                         link(), linkat(): the file INODE gets the name NAME
//   rename INODE NAME                       rename(), renameat(), renameat2()
// INODE is the file's inode number, so that a test can follow one file from its first write to
// the name it ends up with; NAME is the last part of the new path. A call that fails has
// " failed" at the end of its line. The sanitizers' own calls (UndefinedBehaviorSanitizer
// probes memory through a pipe) are not the program's and are left out.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "preloaded_call.h"

namespace {

using korvalto::e2e::preloaded::mode_argument;
using korvalto::e2e::preloaded::real;

// Whether the code at `caller` belongs to a sanitizer's run-time library. Not for signal
// handlers: only the pipe calls, which no handler makes, ask it.
bool from_sanitizer(void* caller) {
  Dl_info info{};
  if (::dladdr(caller, &info) == 0 || info.dli_fname == nullptr) return false;
  for (const char* runtime : {"libasan", "libubsan", "liblsan", "libtsan"}) {
    if (std::strstr(info.dli_fname, runtime) != nullptr) return true;
  }
  return false;
}

// One line of the record, put together without allocating: the shims run inside signal
// handlers too.
class Line {
 public:
  explicit Line(const char* call) { add(call); }
  Line& add(const char* text) {
    while (*text != '\0' && length_ < sizeof text_ - 1) text_[length_++] = *text++;
    return *this;
  }
  Line& word(const char* text) { return add(" ").add(text); }
  Line& number(unsigned long long value) {
    char digits[24];
    int count = 0;
    do {
      digits[count++] = static_cast<char>('0' + value % 10);
      value /= 10;
    } while (value != 0);
    add(" ");
    while (count > 0 && length_ < sizeof text_ - 1) text_[length_++] = digits[--count];
    return *this;
  }
  Line& outcome(int result) { return result < 0 ? add(" failed") : *this; }

  // Appends the line to the record, in one write so that the lines of two threads do not mix.
  // Async-signal-safe, like the calls it stands in front of; errno is left as it was.
  void record() {
    const char* path = std::getenv("KORVALTO_CALL_RECORD");
    if (path == nullptr) return;
    const int saved_errno = errno;
    using Open = int (*)(const char*, int, ...);
    using Write = ssize_t (*)(int, const void*, size_t);
    const int fd = real<Open>("open")(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd >= 0) {
      text_[length_++] = '\n';
      [[maybe_unused]] const auto written = real<Write>("write")(fd, text_, length_);
      ::close(fd);
    }
    errno = saved_errno;
  }

 private:
  char text_[512] = {};
  std::size_t length_ = 0;
};

// The last part of `path`.
const char* last_part(const char* path) {
  const char* slash = std::strrchr(path, '/');
  return slash == nullptr ? path : slash + 1;
}

// The inode of what `path` names (from `directory`, as for the *at calls); 0 when there is
// none.
ino_t inode_at(int directory, const char* path, int flags) {
  struct stat status {};
  if (::fstatat(directory, path, &status, flags) != 0) return 0;
  return status.st_ino;
}

// The descriptors the program opened for writing on an ordinary file, with that file's
// inode (0: none), so that a write is recorded only for a file the program opened itself and
// a descriptor number used again for something else is not taken for it.
constexpr int watched_descriptors = 4096;
std::atomic<ino_t> opened_for_writing[watched_descriptors];

bool opens_for_writing(int flags) {
  return (flags & O_ACCMODE) != O_RDONLY || (flags & O_TMPFILE) == O_TMPFILE;
}

void note_open(int fd, int flags) {
  if (fd < 0 || fd >= watched_descriptors) return;
  struct stat status {};
  const bool ordinary_output =
      opens_for_writing(flags) && ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
  opened_for_writing[fd].store(ordinary_output ? status.st_ino : 0);
}

// The inode of the program's own output file `fd`; 0 when it is none.
ino_t own_output(int fd) {
  if (fd < 0 || fd >= watched_descriptors) return 0;
  const ino_t opened = opened_for_writing[fd].load();
  if (opened == 0) return 0;
  struct stat status {};
  if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_ino != opened) return 0;
  return opened;
}

// Records an fsync-like `call` of `fd`, an ordinary file or a directory.
void record_sync(const char* call, int fd, int result) {
  struct stat status {};
  if (::fstat(fd, &status) != 0) return;
  if (S_ISDIR(status.st_mode)) {
    Line(call).word("directory").outcome(result).record();
  } else if (S_ISREG(status.st_mode)) {
    Line(call).number(status.st_ino).outcome(result).record();
  }
}

// Records `call`, which gave the file `inode` the name `to`.
void record_naming(const char* call, ino_t inode, const char* to, int result) {
  Line(call).number(inode).word(last_part(to)).outcome(result).record();
}

}  // namespace

extern "C" {

int sigaction(int number, const struct sigaction* action, struct sigaction* old) {
  Line("sigaction").record();
  using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
  return real<Sigaction>("sigaction")(number, action, old);
}

sighandler_t signal(int number, sighandler_t handler) {
  Line("signal").record();
  using Signal = sighandler_t (*)(int, sighandler_t);
  return real<Signal>("signal")(number, handler);
}

int pipe(int ends[2]) {
  if (!from_sanitizer(__builtin_return_address(0))) Line("pipe").record();
  using Pipe = int (*)(int*);
  return real<Pipe>("pipe")(ends);
}

int pipe2(int ends[2], int flags) {
  if (!from_sanitizer(__builtin_return_address(0))) Line("pipe2").record();
  using Pipe2 = int (*)(int*, int);
  return real<Pipe2>("pipe2")(ends, flags);
}

int flock(int fd, int operation) {
  Line("flock").record();
  using Flock = int (*)(int, int);
  return real<Flock>("flock")(fd, operation);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if ((flags & O_DIRECTORY) != 0 && (flags & O_TMPFILE) != O_TMPFILE) {
    Line("open directory").record();
  }
  using Open = int (*)(const char*, int, ...);
  const int fd = real<Open>("open")(path, flags, mode);
  note_open(fd, flags);
  return fd;
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  using Open = int (*)(const char*, int, ...);
  const int fd = real<Open>("open64")(path, flags, mode);
  note_open(fd, flags);
  return fd;
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  using Openat = int (*)(int, const char*, int, ...);
  const int fd = real<Openat>("openat")(directory, path, flags, mode);
  note_open(fd, flags);
  return fd;
}

ssize_t write(int fd, const void* bytes, size_t count) {
  using Write = ssize_t (*)(int, const void*, size_t);
  const ssize_t written = real<Write>("write")(fd, bytes, count);
  if (const ino_t inode = own_output(fd)) {
    Line("write").number(inode).outcome(written < 0 ? -1 : 0).record();
  }
  return written;
}

int fsync(int fd) {
  using Fsync = int (*)(int);
  const int result = real<Fsync>("fsync")(fd);
  record_sync("fsync", fd, result);
  return result;
}

int fdatasync(int fd) {
  using Fdatasync = int (*)(int);
  const int result = real<Fdatasync>("fdatasync")(fd);
  record_sync("fdatasync", fd, result);
  return result;
}

int link(const char* from, const char* to) {
  const ino_t inode = inode_at(AT_FDCWD, from, AT_SYMLINK_NOFOLLOW);
  using Link = int (*)(const char*, const char*);
  const int result = real<Link>("link")(from, to);
  record_naming("link", inode, to, result);
  return result;
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  const bool follows = (flags & AT_SYMLINK_FOLLOW) != 0;
  const int look = (flags & AT_EMPTY_PATH) | (follows ? 0 : AT_SYMLINK_NOFOLLOW);
  const ino_t inode = inode_at(from_directory, from, look);
  using Linkat = int (*)(int, const char*, int, const char*, int);
  const int result = real<Linkat>("linkat")(from_directory, from, to_directory, to, flags);
  record_naming("link", inode, to, result);
  return result;
}

int rename(const char* from, const char* to) {
  const ino_t inode = inode_at(AT_FDCWD, from, AT_SYMLINK_NOFOLLOW);
  using Rename = int (*)(const char*, const char*);
  const int result = real<Rename>("rename")(from, to);
  record_naming("rename", inode, to, result);
  return result;
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
  const ino_t inode = inode_at(from_directory, from, AT_SYMLINK_NOFOLLOW);
  using Renameat = int (*)(int, const char*, int, const char*);
  const int result = real<Renameat>("renameat")(from_directory, from, to_directory, to);
  record_naming("rename", inode, to, result);
  return result;
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned flags) {
  const ino_t inode = inode_at(from_directory, from, AT_SYMLINK_NOFOLLOW);
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  const int result = real<Renameat2>("renameat2")(from_directory, from, to_directory, to, flags);
  record_naming("rename", inode, to, result);
  return result;
}

}  // extern "C"
