// Put in front of the C library with LD_PRELOAD: kills the program with SIGKILL right before
// the n-th call of one file-system or sleeping function, as KORVALTO_KILL_AT names it
// ("fsync:2", "renameat2:1", "write:3" for the third write to an ordinary file, "create:1" for
// the first open that makes a file: O_CREAT or O_TMPFILE). Lets a test stop a run at a chosen
// moment of its writing, the way a power cut or `kill -9` would.
// KORVALTO_KILL_SIGNAL, a signal number, sends that signal instead (SIGTERM, SIGHUP as a
// shutdown or a closed terminal would, SIGSTOP to look at the process), and the call goes on.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "preloaded_call.h"

namespace {

using korvalto::e2e::preloaded::mode_argument;
using korvalto::e2e::preloaded::ordinary_file;
using korvalto::e2e::preloaded::real;
using korvalto::e2e::preloaded::takes_a_mode;

// The function to stop at and how many of its calls to let through first; read once.
struct Target {
  char name[32] = {};
  long calls_left = -1;  // -1: none
  int signal = SIGKILL;
};

Target& target() {
  static Target chosen = [] {
    Target t;
    const char* spec = std::getenv("KORVALTO_KILL_AT");
    if (spec == nullptr) return t;
    const char* colon = std::strchr(spec, ':');
    if (colon == nullptr || static_cast<std::size_t>(colon - spec) >= sizeof t.name) return t;
    std::memcpy(t.name, spec, static_cast<std::size_t>(colon - spec));
    t.calls_left = std::strtol(colon + 1, nullptr, 10) - 1;
    if (const char* signal = std::getenv("KORVALTO_KILL_SIGNAL")) {
      t.signal = static_cast<int>(std::strtol(signal, nullptr, 10));
    }
    return t;
  }();
  return chosen;
}

void count(const char* name) {
  Target& t = target();
  if (t.calls_left < 0 || std::strcmp(t.name, name) != 0) return;
  if (t.calls_left-- == 0) ::kill(::getpid(), t.signal);
}

}  // namespace

extern "C" {

ssize_t write(int fd, const void* bytes, size_t count_of_bytes) {
  if (ordinary_file(fd)) count("write");
  using Write = ssize_t (*)(int, const void*, size_t);
  return real<Write>("write")(fd, bytes, count_of_bytes);
}

int fsync(int fd) {
  count("fsync");
  using Fsync = int (*)(int);
  return real<Fsync>("fsync")(fd);
}

int rename(const char* from, const char* to) {
  count("rename");
  using Rename = int (*)(const char*, const char*);
  return real<Rename>("rename")(from, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned flags) {
  count("renameat2");
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  return real<Renameat2>("renameat2")(from_directory, from, to_directory, to, flags);
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  count("linkat");
  using Linkat = int (*)(int, const char*, int, const char*, int);
  return real<Linkat>("linkat")(from_directory, from, to_directory, to, flags);
}

int unlink(const char* path) {
  count("unlink");
  using Unlink = int (*)(const char*);
  return real<Unlink>("unlink")(path);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (takes_a_mode(flags)) count("create");
  using Open = int (*)(const char*, int, ...);
  return real<Open>("open")(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (takes_a_mode(flags)) count("create");
  using Open = int (*)(const char*, int, ...);
  return real<Open>("open64")(path, flags, mode);
}

int openat(int directory, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  if (takes_a_mode(flags)) count("create");
  using Openat = int (*)(int, const char*, int, ...);
  return real<Openat>("openat")(directory, path, flags, mode);
}

int clock_nanosleep(clockid_t clock, int flags, const struct timespec* time,
                    struct timespec* left) {
  count("sleep");
  using ClockNanosleep = int (*)(clockid_t, int, const struct timespec*, struct timespec*);
  return real<ClockNanosleep>("clock_nanosleep")(clock, flags, time, left);
}

int nanosleep(const struct timespec* time, struct timespec* left) {
  count("sleep");
  using Nanosleep = int (*)(const struct timespec*, struct timespec*);
  return real<Nanosleep>("nanosleep")(time, left);
}

}  // extern "C"
