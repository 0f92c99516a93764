#include "platform/linux/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <csignal>
#include <cstdlib>
#include <cstring>

namespace korvalto::platform::linux_host {
namespace {

// Plain arrays: the clean-up runs inside a signal handler, where only unlink() is safe.
constexpr int slot_count = 16;
char slot_paths[slot_count][PATH_MAX];
volatile std::sig_atomic_t slot_used[slot_count];

// Signals whose default action ends the process. A signal that already has a handler of its
// own (the diary's interrupt, terminate and hang-up) is left to it.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP,   SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2,   SIGPIPE,
                                  SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGSYS,  SIGPOLL, SIGSTKFLT, SIGPWR};

void remove_all() {
  for (int slot = 0; slot < slot_count; ++slot) {
    if (slot_used[slot]) {
      ::unlink(slot_paths[slot]);
      slot_used[slot] = 0;
    }
  }
}

void remove_all_and_end(int number) {
  remove_all();
  // The handler was installed with SA_RESETHAND: the default action ends the process now.
  ::raise(number);
}

void install_clean_up() {
  std::atexit(remove_all);
  struct sigaction action {};
  action.sa_handler = remove_all_and_end;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESETHAND | SA_NODEFER;
  for (const int number : ending_signals) {
    struct sigaction current {};
    if (sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_DFL) {
      sigaction(number, &action, nullptr);
    }
  }
}

}  // namespace

int TemporaryFiles::remember(const std::string& path) {
  static const bool installed = (install_clean_up(), true);
  (void)installed;
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < slot_count; ++slot) {
    if (!slot_used[slot]) {
      std::memcpy(slot_paths[slot], path.c_str(), path.size() + 1);
      slot_used[slot] = 1;
      return slot;
    }
  }
  return -1;
}

void TemporaryFiles::forget(int slot) {
  if (slot >= 0 && slot < slot_count) slot_used[slot] = 0;
}

}  // namespace korvalto::platform::linux_host
