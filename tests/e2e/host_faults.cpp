// Put in front of the C library with LD_PRELOAD: makes chosen file-system calls of a run fail
// as a full disk, a read-only file system or a network file system would, where the test cannot
// make the real one (a machine on which it may not mount). KORVALTO_FAULTS lists the faults,
// separated by commas: "call=ERRNO" fails every such call, "call=ERRNO@n" the n-th one and every
// later one. The calls:
//   write    a write to an ordinary file
//   fsync
//   close    the close of an ordinary file open for writing, as a network file system reports
//            a write it lost; the descriptor goes all the same, as Linux lets it go
//   create   an open that may write or create (write access, O_CREAT, O_TRUNC, O_TMPFILE),
//            of anything but a device (/dev)
//   unnamed  an open of an unnamed file (O_TMPFILE); EOPNOTSUPP makes the file system one
//            without them
//   inode    an open that makes a new file (O_TMPFILE, or O_CREAT where the name is not there
//            yet), as a file system with no inode left refuses it (ENOSPC)
//   link     linkat() and link()
//   rename   rename(), renameat(), renameat2()
//   unlink   unlink() and unlinkat()
//   flock
// ERRNO is one of ENOSPC, EDQUOT, EROFS, EIO, ENOLCK, EINVAL, EBADF, EACCES, EOPNOTSUPP.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "preloaded_call.h"

namespace {

using korvalto::e2e::preloaded::mode_argument;
using korvalto::e2e::preloaded::ordinary_file;
using korvalto::e2e::preloaded::real;

enum Call {
  write_call,
  fsync_call,
  close_call,
  create_call,
  unnamed_call,
  inode_call,
  link_call,
  rename_call,
  unlink_call,
  flock_call
};
constexpr const char* call_names[] = {"write", "fsync", "close",  "create", "unnamed",
                                      "inode", "link",  "rename", "unlink", "flock"};
constexpr int call_count = 10;

struct ErrorName {
  const char* name;
  int number;
};
constexpr ErrorName error_names[] = {
    {"ENOSPC", ENOSPC}, {"EDQUOT", EDQUOT}, {"EROFS", EROFS},
    {"EIO", EIO},       {"ENOLCK", ENOLCK}, {"EINVAL", EINVAL},
    {"EBADF", EBADF},   {"EACCES", EACCES}, {"EOPNOTSUPP", EOPNOTSUPP}};

struct Fault {
  int error_number = 0;  // 0: the call is left alone
  long first_failing = 1;
  long calls = 0;
};

// Read once, at the first call that asks.
Fault* faults() {
  static Fault table[call_count];
  static bool read = false;
  if (read) return table;
  read = true;
  const char* spec = std::getenv("KORVALTO_FAULTS");
  if (spec == nullptr) return table;
  char rules[512];
  std::snprintf(rules, sizeof rules, "%s", spec);
  char* context = nullptr;
  for (char* rule = ::strtok_r(rules, ",", &context); rule != nullptr;
       rule = ::strtok_r(nullptr, ",", &context)) {
    char* equals = std::strchr(rule, '=');
    if (equals == nullptr) continue;
    *equals = '\0';
    char* at = std::strchr(equals + 1, '@');
    if (at != nullptr) *at = '\0';
    for (int call = 0; call < call_count; ++call) {
      if (std::strcmp(rule, call_names[call]) != 0) continue;
      for (const ErrorName& error : error_names) {
        if (std::strcmp(equals + 1, error.name) == 0) table[call].error_number = error.number;
      }
      if (at != nullptr) table[call].first_failing = std::strtol(at + 1, nullptr, 10);
    }
  }
  return table;
}

// Counts the call; true (errno set) when it is to fail.
bool fails(Call call) {
  Fault& fault = faults()[call];
  if (fault.error_number == 0) return false;
  if (++fault.calls < fault.first_failing) return false;
  errno = fault.error_number;
  return true;
}

bool may_write(const char* path, int flags) {
  if (path != nullptr && std::strncmp(path, "/dev/", 5) == 0) return false;
  return (flags & O_ACCMODE) != O_RDONLY || (flags & (O_CREAT | O_TRUNC)) != 0 ||
         (flags & O_TMPFILE) == O_TMPFILE;
}

// Whether the open gives a new file an inode: an unnamed file, or a name created.
bool makes_a_new_file(int directory, const char* path, int flags) {
  if ((flags & O_TMPFILE) == O_TMPFILE) return true;
  if ((flags & O_CREAT) == 0) return false;
  struct stat status {};
  return ::fstatat(directory, path, &status, 0) != 0 && errno == ENOENT;
}

// Whether the open of `path` (relative to `directory`) is to fail, as the faults say.
bool open_fails(int directory, const char* path, int flags) {
  if ((flags & O_TMPFILE) == O_TMPFILE && fails(unnamed_call)) return true;
  if (may_write(path, flags) && fails(create_call)) return true;
  return makes_a_new_file(directory, path, flags) && fails(inode_call);
}

// An open through the C library's `name` ("open" or "open64"), failed when the faults say so.
int open_through(const char* name, const char* path, int flags, mode_t mode) {
  if (open_fails(AT_FDCWD, path, flags)) return -1;
  using Open = int (*)(const char*, int, ...);
  return real<Open>(name)(path, flags, mode);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count) {
  if (ordinary_file(fd) && fails(write_call)) return -1;
  using Write = ssize_t (*)(int, const void*, size_t);
  return real<Write>("write")(fd, bytes, count);
}

int fsync(int fd) {
  if (fails(fsync_call)) return -1;
  using Fsync = int (*)(int);
  return real<Fsync>("fsync")(fd);
}

int close(int fd) {
  const int status_flags = ordinary_file(fd) ? ::fcntl(fd, F_GETFL) : -1;
  using Close = int (*)(int);
  const int closed = real<Close>("close")(fd);
  if (status_flags >= 0 && (status_flags & O_ACCMODE) != O_RDONLY && fails(close_call)) return -1;
  return closed;
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_through("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_through("open64", path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (open_fails(directory, path, flags)) return -1;
  using Openat = int (*)(int, const char*, int, ...);
  return real<Openat>("openat")(directory, path, flags, mode);
}

int link(const char* from, const char* to) {
  if (fails(link_call)) return -1;
  using Link = int (*)(const char*, const char*);
  return real<Link>("link")(from, to);
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  if (fails(link_call)) return -1;
  using Linkat = int (*)(int, const char*, int, const char*, int);
  return real<Linkat>("linkat")(from_directory, from, to_directory, to, flags);
}

int rename(const char* from, const char* to) {
  if (fails(rename_call)) return -1;
  using Rename = int (*)(const char*, const char*);
  return real<Rename>("rename")(from, to);
}

int renameat(int from_directory, const char* from, int to_directory, const char* to) {
  if (fails(rename_call)) return -1;
  using Renameat = int (*)(int, const char*, int, const char*);
  return real<Renameat>("renameat")(from_directory, from, to_directory, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned flags) {
  if (fails(rename_call)) return -1;
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  return real<Renameat2>("renameat2")(from_directory, from, to_directory, to, flags);
}

int unlink(const char* path) {
  if (fails(unlink_call)) return -1;
  using Unlink = int (*)(const char*);
  return real<Unlink>("unlink")(path);
}

int unlinkat(int directory, const char* path, int flags) {
  if (fails(unlink_call)) return -1;
  using Unlinkat = int (*)(int, const char*, int);
  return real<Unlinkat>("unlinkat")(directory, path, flags);
}

int flock(int fd, int operation) {
  if (fails(flock_call)) return -1;
  using Flock = int (*)(int, int);
  return real<Flock>("flock")(fd, operation);
}

}  // extern "C"
