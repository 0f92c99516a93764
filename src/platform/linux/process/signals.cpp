#include "platform/linux/process/signals.h"

#include <fcntl.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <exception>

namespace korvalto::platform::linux_host::signals {
namespace {

// What the process does with a signal once it has taken the signals over.
enum class Response {
  note,              // kept for the diary, which takes it at its next step hook or key wait
  note_terminal,     // kept for the terminal, which serves it in the program's flow
  clean_up_and_end,  // the clean-up chain, then the signal's default action
};

struct HandledSignal {
  int number;
  Response response;
};

// Every signal the process handles. The real-time signals, whose default action also ends the
// process, are taken with clean_up_and_end as well (their numbers are known only at run time).
// A signal that is not handled keeps its default action.
// clang-format off
constexpr auto handled_signals = std::to_array<HandledSignal>({
    {SIGINT,    Response::note},
    {SIGTERM,   Response::note},
    {SIGHUP,    Response::note},
    {SIGWINCH,  Response::note_terminal},
    {SIGTSTP,   Response::note_terminal},
    {SIGCONT,   Response::note_terminal},
    {SIGQUIT,   Response::clean_up_and_end},
    {SIGILL,    Response::clean_up_and_end},
    {SIGTRAP,   Response::clean_up_and_end},
    {SIGABRT,   Response::clean_up_and_end},
    {SIGBUS,    Response::clean_up_and_end},
    {SIGFPE,    Response::clean_up_and_end},
    {SIGSEGV,   Response::clean_up_and_end},
    {SIGSYS,    Response::clean_up_and_end},
    {SIGPIPE,   Response::clean_up_and_end},
    {SIGALRM,   Response::clean_up_and_end},
    {SIGUSR1,   Response::clean_up_and_end},
    {SIGUSR2,   Response::clean_up_and_end},
    {SIGXCPU,   Response::clean_up_and_end},
    {SIGXFSZ,   Response::clean_up_and_end},
    {SIGVTALRM, Response::clean_up_and_end},
    {SIGPROF,   Response::clean_up_and_end},
    {SIGPOLL,   Response::clean_up_and_end},
    {SIGSTKFLT, Response::clean_up_and_end},
    {SIGPWR,    Response::clean_up_and_end},
});
// clang-format on

// The signals noted for the diary, in the order take_noted() hands them over when several
// wait. Whoever sends a hang-up or a termination wants the process gone, and an interrupt
// taken first would hold the run at "Hit any key to return to system", waiting for a key that
// a shutdown never types; a hang-up comes before a termination, since on a lost terminal
// nothing can be shown.
struct RankedSignal {
  int number;
  Signal taken_as;
};
// clang-format off
constexpr auto ranked_signals = std::to_array<RankedSignal>({
    {SIGHUP,  Signal::hang_up},
    {SIGTERM, Signal::terminate},
    {SIGINT,  Signal::interrupt},
});
// clang-format on

// Noted signals, counted by kind (the diary's in the order of ranked_signals); the handler
// only touches these and the wake pipe.
std::array<std::atomic<int>, ranked_signals.size()> pending_ranked{};
std::atomic<int> pending_resize{0};
std::atomic<int> pending_stop{0};
std::atomic<int> pending_continue{0};
std::atomic<bool> ending_signal{false};  // a SIGTERM or SIGHUP came; never cleared
// Made once and kept open to the process's end, never closed: a handler may write to it at
// any moment, and a descriptor closed before that could be another file by then.
int wake_pipe[2] = {-1, -1};

TerminalSignals* terminal_told = nullptr;

constexpr std::size_t clean_up_count = 2;
static_assert(static_cast<std::size_t>(CleanUp::restore_terminal) + 1 == clean_up_count);
std::array<std::atomic<CleanUpAction>, clean_up_count> clean_up_chain{};
static_assert(std::atomic<CleanUpAction>::is_always_lock_free);
static_assert(std::atomic<int>::is_always_lock_free);
static_assert(std::atomic<bool>::is_always_lock_free);

std::terminate_handler previous_terminate = nullptr;

void run_clean_up_chain() noexcept {
  for (const auto& step : clean_up_chain) {
    if (const CleanUpAction action = step.load()) action();
  }
}

void note(int number) {
  const int saved_errno = errno;
  for (std::size_t rank = 0; rank < ranked_signals.size(); ++rank) {
    if (number == ranked_signals[rank].number) pending_ranked[rank].fetch_add(1);
  }
  if (number == SIGTERM || number == SIGHUP) ending_signal.store(true);
  if (number == SIGWINCH) pending_resize.fetch_add(1);
  if (number == SIGTSTP) pending_stop.fetch_add(1);
  if (number == SIGCONT) pending_continue.fetch_add(1);
  // One byte is enough to wake a poll; a full pipe is already readable.
  const char byte = 1;
  if (wake_pipe[1] >= 0) [[maybe_unused]]
    const auto written = ::write(wake_pipe[1], &byte, 1);
  errno = saved_errno;
}

void clean_up_and_end(int number) {
  run_clean_up_chain();
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  ::sigaction(number, &default_action, nullptr);
  sigset_t this_signal;
  sigemptyset(&this_signal);
  sigaddset(&this_signal, number);
  ::sigprocmask(SIG_UNBLOCK, &this_signal, nullptr);
  ::raise(number);
  ::_exit(128 + number);  // only if the default action let the process live
}

void clean_up_at_exit() {
  run_clean_up_chain();
}

void clean_up_and_terminate() {
  run_clean_up_chain();
  if (previous_terminate != nullptr) previous_terminate();
  std::abort();
}

// `ending` is blocked while the chain runs, so that a second signal cannot start it again
// half-way; a crash inside it still ends the process at once.
void install(int number, Response response, const sigset_t& ending) {
  struct sigaction action {};
  switch (response) {
    case Response::note:
      action.sa_handler = note;
      sigemptyset(&action.sa_mask);
      action.sa_flags = 0;  // no SA_RESTART: a blocking read or sleep returns to take it
      break;
    case Response::note_terminal: {
      struct sigaction current {};
      if (number == SIGTSTP && ::sigaction(number, nullptr, &current) == 0 &&
          current.sa_handler == SIG_IGN) {
        return;  // whoever started the diary wants it never stopped
      }
      action.sa_handler = note;
      sigemptyset(&action.sa_mask);
      // The key wait is woken by the pipe and a sleep is cut short all the same (poll and
      // nanosleep are never restarted); a printer pipe or a child being waited for is not
      // disturbed by a resize.
      action.sa_flags = SA_RESTART;
      break;
    }
    case Response::clean_up_and_end: {
      struct sigaction current {};
      if (::sigaction(number, nullptr, &current) == 0 && current.sa_handler == SIG_IGN) return;
      action.sa_handler = clean_up_and_end;
      action.sa_mask = ending;
      action.sa_flags = 0;
      break;
    }
  }
  ::sigaction(number, &action, nullptr);
}

// Stops the process as SIGTSTP's default action does, and returns when it goes on: at once
// when the kernel discards the stop. SIGTSTP stays blocked until the default action is in
// place, so that a second one meanwhile makes no second stop.
void stop_with_default_action() {
  sigset_t stop_signal;
  sigemptyset(&stop_signal);
  sigaddset(&stop_signal, SIGTSTP);
  sigset_t previous_mask;
  ::sigprocmask(SIG_BLOCK, &stop_signal, &previous_mask);
  struct sigaction default_action {};
  default_action.sa_handler = SIG_DFL;
  sigemptyset(&default_action.sa_mask);
  struct sigaction ours {};
  ::sigaction(SIGTSTP, &default_action, &ours);
  ::raise(SIGTSTP);
  ::sigprocmask(SIG_UNBLOCK, &stop_signal, nullptr);  // the stop happens here
  ::sigprocmask(SIG_BLOCK, &stop_signal, nullptr);
  ::sigaction(SIGTSTP, &ours, nullptr);
  ::sigprocmask(SIG_SETMASK, &previous_mask, nullptr);
}

}  // namespace

void take_over() {
  static bool taken = false;
  if (taken) return;
  taken = true;
  // The pipe first: the handler of a noted signal writes to it.
  if (::pipe2(wake_pipe, O_CLOEXEC | O_NONBLOCK) != 0) wake_pipe[0] = wake_pipe[1] = -1;
  std::atexit(clean_up_at_exit);
  previous_terminate = std::set_terminate(clean_up_and_terminate);

  sigset_t ending;
  sigemptyset(&ending);
  for (const HandledSignal& handled : handled_signals) {
    if (handled.response == Response::clean_up_and_end) sigaddset(&ending, handled.number);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) sigaddset(&ending, number);
  for (const HandledSignal& handled : handled_signals) {
    install(handled.number, handled.response, ending);
  }
  for (int number = SIGRTMIN; number <= SIGRTMAX; ++number) {
    install(number, Response::clean_up_and_end, ending);
  }
}

void set_clean_up(CleanUp step, CleanUpAction action) {
  take_over();
  clean_up_chain[static_cast<std::size_t>(step)].store(action);
}

Signal take_noted() {
  if (!signal_noted()) return Signal::none;
  clear_wake();
  for (std::size_t rank = 0; rank < ranked_signals.size(); ++rank) {
    if (pending_ranked[rank].exchange(0) > 0) return ranked_signals[rank].taken_as;
  }
  return Signal::none;
}

int wake_fd() {
  take_over();
  return wake_pipe[0];
}

void clear_wake() {
  if (wake_pipe[0] < 0) return;
  char bytes[64];
  while (::read(wake_pipe[0], bytes, sizeof bytes) > 0) {
  }
}

bool signal_noted() {
  for (const auto& pending : pending_ranked) {
    if (pending.load() > 0) return true;
  }
  return false;
}

bool ending_noted() {
  return ending_signal.load();
}

void note_hang_up() {
  note(SIGHUP);
}

void set_terminal(TerminalSignals* terminal) {
  terminal_told = terminal;
}

void serve_terminal_signals() {
  if (pending_stop.load() == 0 && pending_continue.load() == 0 && pending_resize.load() == 0) {
    return;
  }
  if (pending_stop.exchange(0) > 0) {
    if (terminal_told != nullptr) terminal_told->give_back_for_stop();
    stop_with_default_action();
    pending_continue.fetch_add(1);  // going on, or the stop was discarded
  }
  const bool continued = pending_continue.exchange(0) > 0;
  const bool resized = pending_resize.exchange(0) > 0;
  if (terminal_told == nullptr) return;
  // Going on, the terminal is repainted at the size it has now.
  if (continued) {
    terminal_told->continued();
  } else if (resized) {
    terminal_told->window_changed();
  }
}

}  // namespace korvalto::platform::linux_host::signals
