#include "e2e/child_process.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>

namespace korvalto::e2e {

namespace {

// What libfaketime keeps in /dev/shm for a run it dates, named after the run's process id.
void forget_faketime_leftovers(pid_t pid) {
  const std::string id = std::to_string(pid);
  for (const std::string& left :
       {"/dev/shm/faketime_shm_" + id, "/dev/shm/sem.faketime_sem_" + id}) {
    ::unlink(left.c_str());
  }
}

}  // namespace

void become_program(const ChildSetup& setup) {
  if (!setup.working_directory.empty() && ::chdir(setup.working_directory.c_str()) != 0) {
    ::_exit(127);
  }
  ::setenv("LC_ALL", "C.UTF-8", 1);
  ::setenv("TERM", "xterm", 1);
  // The diary of whoever runs the tests (KORVALTO_DIR from their login) is never a test's.
  ::unsetenv("KORVALTO_DIR");
  for (const auto& [name, value] : setup.environment) ::setenv(name.c_str(), value.c_str(), 1);
  for (const auto& name : setup.unset_environment) ::unsetenv(name.c_str());
  if (!setup.preload.empty()) {
    ::setenv("LD_PRELOAD", setup.preload.c_str(), 1);
    forget_faketime_leftovers(::getpid());
  }
  if (setup.address_space_limit != 0) {
    const rlimit limit{setup.address_space_limit, setup.address_space_limit};
    if (::setrlimit(RLIMIT_AS, &limit) != 0) ::_exit(127);
  }
  std::vector<char*> argv;
  for (const auto& word : setup.run_prefix) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(const_cast<char*>(setup.program.c_str()));
  for (const auto& argument : setup.arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  // A run prefix's first word may be a command's name (qemu-aarch64-static), looked up in PATH.
  ::execvp(argv.front(), argv.data());
  ::_exit(127);
}

// Exit code 2 gives {2, 0}, SIGKILL gives {-1, 9}; a status of neither kind gives {-1, 0}.
ChildExit decode_wait_status(int status) {
  if (WIFEXITED(status)) return {WEXITSTATUS(status), 0};
  if (WIFSIGNALED(status)) return {-1, WTERMSIG(status)};
  return {};
}

std::optional<ChildExit> reap_child(pid_t pid, bool block) {
  siginfo_t ended{};
  // WNOWAIT: the child stays to be reaped, its id taken, while its leftovers go.
  while (::waitid(P_PID, static_cast<id_t>(pid), &ended,
                  WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) != 0) {
    if (errno != EINTR) return std::nullopt;
  }
  if (ended.si_pid != pid) return std::nullopt;
  forget_faketime_leftovers(pid);
  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return std::nullopt;
  }
  return decode_wait_status(status);
}

}  // namespace korvalto::e2e
