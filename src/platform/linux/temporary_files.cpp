#include "platform/linux/temporary_files.h"

#include <limits.h>
#include <unistd.h>

#include <atomic>
#include <csignal>
#include <cstdlib>
#include <cstring>

namespace korvalto::platform::linux_host {
namespace {

// Plain arrays: the clean-up runs inside a signal handler, where only unlink() is safe.
constexpr int slot_count = 16;
char slot_paths[slot_count][PATH_MAX];
volatile std::sig_atomic_t slot_used[slot_count];

// Signals whose default action ends the process.
constexpr int ending_signals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP,   SIGABRT,
                                  SIGBUS,  SIGFPE,  SIGUSR1,   SIGSEGV, SIGUSR2,   SIGPIPE,
                                  SIGALRM, SIGTERM, SIGXCPU,   SIGXFSZ, SIGVTALRM, SIGPROF,
                                  SIGSYS,  SIGPOLL, SIGSTKFLT, SIGPWR};

// The diary takes these itself and ends the run through the end of program, whose close of
// every channel commits the files: a handler of them is left alone.
bool taken_by_the_diary(int number) {
  return number == SIGINT || number == SIGTERM || number == SIGHUP;
}

// What each signal did before the clean-up was put in front of it.
struct sigaction previous_actions[NSIG];

void remove_all() {
  for (int slot = 0; slot < slot_count; ++slot) {
    if (slot_used[slot]) {
      ::unlink(slot_paths[slot]);
      slot_used[slot] = 0;
    }
  }
}

// Removes the files, then hands the signal on to what was there before: the default action
// ends the process, a handler that ends it (the terminal's guard) does its own work first.
void remove_all_and_pass_on(int number) {
  remove_all();
  ::sigaction(number, &previous_actions[number], nullptr);
  ::raise(number);
}

bool is_plain(const struct sigaction& action, void (*handler)(int)) {
  return (action.sa_flags & SA_SIGINFO) == 0 && action.sa_handler == handler;
}

// Puts the clean-up in front of every ending signal that is not its own yet, so that a
// handler installed after the first file (or before it) is kept and still runs.
void put_clean_up_in_front() {
  static const bool exit_hook = std::atexit(remove_all) == 0;
  (void)exit_hook;
  for (const int number : ending_signals) {
    struct sigaction current {};
    if (::sigaction(number, nullptr, &current) != 0) continue;
    if (is_plain(current, remove_all_and_pass_on) || is_plain(current, SIG_IGN)) continue;
    if (!is_plain(current, SIG_DFL) && taken_by_the_diary(number)) continue;
    previous_actions[number] = current;
    struct sigaction action {};
    action.sa_handler = remove_all_and_pass_on;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_NODEFER;  // the signal raised again is delivered at once
    ::sigaction(number, &action, nullptr);
  }
}

}  // namespace

int TemporaryFiles::remember(const std::string& path) {
  put_clean_up_in_front();
  if (path.size() >= PATH_MAX) return -1;
  for (int slot = 0; slot < slot_count; ++slot) {
    if (!slot_used[slot]) {
      std::memcpy(slot_paths[slot], path.c_str(), path.size() + 1);
      std::atomic_signal_fence(std::memory_order_release);  // the path before the flag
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
