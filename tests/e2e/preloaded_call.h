#pragma once

// What the calls the tests put in front of the C library share: the libraries the end-to-end
// tests preload into a run (LD_PRELOAD), and the other file system that the Linux layer's test
// program links in (tests/platform/linux/files/other_file_system.h).
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>

#include <cstdarg>

namespace korvalto::e2e::preloaded {

// The C library's own `name`, which the preloaded one stands in front of. Static, so that each
// library has its own: RTLD_NEXT looks for the call after the library that makes the look-up,
// and one copy shared by two preloaded libraries (as an unoptimised build leaves it) would find
// the second library's call from the first.
template <typename Function>
static Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
}

// Whether `fd` is an ordinary file (not the terminal, a pipe or a device).
inline bool ordinary_file(int fd) {
  struct stat status {};
  return ::fstat(fd, &status) == 0 && S_ISREG(status.st_mode);
}

// Whether an open with `flags` may make a file (O_CREAT, O_TMPFILE), and so takes a mode.
inline bool takes_a_mode(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

// The mode argument of an open with `flags`: read only when it takes one, as the C library
// does.
inline mode_t mode_argument(int flags, va_list arguments) {
  return takes_a_mode(flags) ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
}

}  // namespace korvalto::e2e::preloaded
