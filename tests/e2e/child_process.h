#pragma once

#include <sys/types.h>

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace korvalto::e2e {

// What every program a test starts is given.
struct ChildSetup {
  std::string program;                 // path of the executable
  std::vector<std::string> arguments;  // argv[1] onwards
  std::string working_directory;       // empty: the test's own
  // Set in the child's environment on top of the test's own (a value replaces one there).
  // LC_ALL=C.UTF-8 and TERM=xterm are set first, and KORVALTO_DIR taken out, so a test may
  // override them.
  std::vector<std::pair<std::string, std::string>> environment;
  // Then taken out of the child's environment.
  std::vector<std::string> unset_environment;
  std::string preload;  // LD_PRELOAD for the child, empty for none
  // The program's address space in bytes (RLIMIT_AS), to hold a run to bounded memory; 0 keeps
  // the test's own.
  std::uint64_t address_space_limit = 0;
  // A program and its first arguments that start `program` in the child's place, such as an
  // emulator for a program built for another CPU; empty: the program is executed itself.
  std::vector<std::string> run_prefix;
};

// In a freshly forked child: changes directory, sets the environment and executes the
// program, through the run prefix when there is one. Never returns; exits with 127 when the
// program cannot be started. With a library to preload, what libfaketime left in /dev/shm
// under the child's own id goes first: a process of that id that is gone left it (a run of
// another suite, killed before it was reaped), and libfaketime would refuse to date the run.
[[noreturn]] void become_program(const ChildSetup& setup);

// The exit of a child as waitpid() reported it.
struct ChildExit {
  int code = -1;   // the exit code, -1 when a signal ended it
  int signal = 0;  // the signal that ended it, 0 when it exited
};
ChildExit decode_wait_status(int status);

// Waits for the child `pid` to end (`block` false: only looks whether it has) and reaps it;
// nothing while it runs. Before the child is reaped, while no other process can have its id,
// what libfaketime left in /dev/shm under that id goes: the shared memory and the semaphore it
// makes for each run it dates (Debian 12's faketime 0.9.10 has no way to run without them),
// which stay when the run is killed, or when it hands its process over to another program
// with exec() (the korvalto command starting the day's program). Left there, they would pile
// up over the test runs, and a later run given the same id would fail to start.
std::optional<ChildExit> reap_child(pid_t pid, bool block);

}  // namespace korvalto::e2e
