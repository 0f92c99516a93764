// Put in front of the C library with LD_PRELOAD: writes the name of every signal-handler and
// pipe call the program makes, one a line, to the file named by KORVALTO_CALL_RECORD, and
// then makes the call. Lets a test see that a run installs nothing.
#include <dlfcn.h>
#include <fcntl.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace {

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

template <typename Function>
Function real(const char* name) {
  return reinterpret_cast<Function>(::dlsym(RTLD_NEXT, name));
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
  record("pipe");
  using Pipe = int (*)(int*);
  return real<Pipe>("pipe")(ends);
}

int pipe2(int ends[2], int flags) {
  record("pipe2");
  using Pipe2 = int (*)(int*, int);
  return real<Pipe2>("pipe2")(ends, flags);
}

}  // extern "C"
