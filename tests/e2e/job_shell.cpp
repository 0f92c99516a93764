// A shell with job control, as small as the end-to-end tests need: started as the leader of
// the terminal's session, it runs a program as a job of its own in the foreground, and then
// acts as an interactive shell does:
//   the job stops:   the shell takes the terminal back and prints "[1]+  Stopped";
//   SIGUSR1 (fg):    the job gets the terminal and SIGCONT;
//   SIGUSR2 (bg):    the job gets SIGCONT and stays in the background;
//   the job ends:    the shell ends with the job's exit code (128 + the signal that ended it).
// Usage: korvalto_job_shell <file to write the job's process id to> <program> [argument...]
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <cstdio>
#include <cstring>
#include <fstream>

namespace {

void say(const char* text) {
  [[maybe_unused]] const auto written = ::write(STDOUT_FILENO, text, std::strlen(text));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) return 2;
  // A shell moves the terminal between its jobs from the background as well.
  ::signal(SIGTTOU, SIG_IGN);
  sigset_t awaited;
  sigemptyset(&awaited);
  for (int number : {SIGUSR1, SIGUSR2, SIGCHLD}) sigaddset(&awaited, number);
  ::sigprocmask(SIG_BLOCK, &awaited, nullptr);

  const pid_t job = ::fork();
  if (job < 0) return 2;
  if (job == 0) {
    ::setpgid(0, 0);
    ::tcsetpgrp(STDIN_FILENO, ::getpid());
    ::signal(SIGTTOU, SIG_DFL);
    ::sigprocmask(SIG_UNBLOCK, &awaited, nullptr);
    ::execv(argv[2], argv + 2);
    ::_exit(127);
  }
  ::setpgid(job, job);
  ::tcsetpgrp(STDIN_FILENO, job);
  std::ofstream(argv[1]) << job << '\n';

  for (;;) {
    int number = 0;
    if (::sigwait(&awaited, &number) != 0) return 2;
    if (number == SIGUSR1) {
      ::tcsetpgrp(STDIN_FILENO, job);
      ::kill(-job, SIGCONT);
    } else if (number == SIGUSR2) {
      ::kill(-job, SIGCONT);
    }
    int status = 0;
    for (pid_t changed; (changed = ::waitpid(job, &status, WNOHANG | WUNTRACED)) == job;) {
      if (WIFSTOPPED(status)) {
        ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
        say("\r\n[1]+  Stopped\r\n$ ");
        continue;
      }
      ::tcsetpgrp(STDIN_FILENO, ::getpgrp());
      return WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    }
  }
}
