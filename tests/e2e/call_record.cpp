// Put in front of the C library with LD_PRELOAD: writes the name of every signal-handler,
// pipe and flock call the program makes, and "open directory" for every open of a directory,
// one a line, to the file named by KORVALTO_CALL_RECORD, and then makes the call. Lets a test
// see that a run installs nothing, and what its lock costs. The sanitizers' own calls
// (UndefinedBehaviorSanitizer probes memory through a pipe) are not the program's and are
// left out.
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <csignal>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "preloaded_call.h"

namespace {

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

// Async-signal-safe, like the calls it stands in front of.
void record(const char* name) {
  const char* path = std::getenv("KORVALTO_CALL_RECORD");
  if (path == nullptr) return;
  const int fd = ::open(path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) return;
  [[maybe_unused]] auto written = ::write(fd, name, std::strlen(name));
  written = ::write(fd, "\n", 1);
  ::close(fd);
}

}  // namespace

extern "C" {

int sigaction(int number, const struct sigaction* action, struct sigaction* old) {
  record("sigaction");
  using Sigaction = int (*)(int, const struct sigaction*, struct sigaction*);
  return real<Sigaction>("sigaction")(number, action, old);
}

sighandler_t signal(int number, sighandler_t handler) {
  record("signal");
  using Signal = sighandler_t (*)(int, sighandler_t);
  return real<Signal>("signal")(number, handler);
}

int pipe(int ends[2]) {
  if (!from_sanitizer(__builtin_return_address(0))) record("pipe");
  using Pipe = int (*)(int*);
  return real<Pipe>("pipe")(ends);
}

int flock(int fd, int operation) {
  record("flock");
  using Flock = int (*)(int, int);
  return real<Flock>("flock")(fd, operation);
}

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const bool takes_a_mode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  const auto mode = takes_a_mode ? static_cast<mode_t>(va_arg(arguments, int)) : 0;
  va_end(arguments);
  if ((flags & O_DIRECTORY) != 0 && (flags & O_TMPFILE) != O_TMPFILE) record("open directory");
  using Open = int (*)(const char*, int, ...);
  return real<Open>("open")(path, flags, mode);
}

int pipe2(int ends[2], int flags) {
  if (!from_sanitizer(__builtin_return_address(0))) record("pipe2");
  using Pipe2 = int (*)(int*, int);
  return real<Pipe2>("pipe2")(ends, flags);
}

}  // extern "C"
