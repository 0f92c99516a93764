#include "platform/linux/files/other_file_system.h"

#include <fcntl.h>
#include <stdio.h>
#include <sys/file.h>
#include <sys/types.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <utility>

#include "e2e/preloaded_call.h"

namespace {

using korvalto::e2e::preloaded::mode_argument;
using korvalto::e2e::preloaded::real;
using Answers = korvalto::platform::linux_host::OtherFileSystem::Answers;

// The answers in force: none while no OtherFileSystem lives, and none while a before_naming
// runs, so that its own calls reach the file system as they are.
std::atomic<const Answers*> answers_in_force{nullptr};

// Fails the call with `error_number` where it is not 0.
bool refused(int error_number) {
  if (error_number == 0) return false;
  errno = error_number;
  return true;
}

// Whether `path` names an open file of this process: an unnamed file is linked so.
bool names_an_open_file(const char* path) {
  return std::strncmp(path, "/proc/self/fd/", 14) == 0;
}

// Runs the answers' before_naming for the new name `path`, if it has one.
void before_naming(const Answers& answers, const char* path) {
  if (!answers.before_naming) return;
  const char* slash = std::strrchr(path, '/');
  answers_in_force = nullptr;
  answers.before_naming(slash == nullptr ? path : slash + 1);
  answers_in_force = &answers;
}

// An open through the C library's `name` ("open" or "open64"), refused an unnamed file where
// the answers say so.
int open_through(const char* name, const char* path, int flags, mode_t mode) {
  const Answers* answers = answers_in_force;
  if (answers != nullptr && answers->no_unnamed_files && (flags & O_TMPFILE) == O_TMPFILE) {
    errno = EOPNOTSUPP;
    return -1;
  }
  using Open = int (*)(const char*, int, ...);
  return real<Open>(name)(path, flags, mode);
}

}  // namespace

namespace korvalto::platform::linux_host {

OtherFileSystem::OtherFileSystem(Answers answers) : answers_(std::move(answers)) {
  const Answers* none = nullptr;
  if (!answers_in_force.compare_exchange_strong(none, &answers_)) {
    std::fputs("OtherFileSystem: two at a time\n", stderr);
    std::abort();
  }
}

OtherFileSystem::~OtherFileSystem() {
  answers_in_force = nullptr;
}

}  // namespace korvalto::platform::linux_host

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_through("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  const mode_t mode = mode_argument(flags, arguments);
  va_end(arguments);
  return open_through("open64", path, flags, mode);
}

int linkat(int from_directory, const char* from, int to_directory, const char* to, int flags) {
  if (const Answers* answers = answers_in_force) {
    if (!names_an_open_file(from) && refused(answers->link_refusal)) return -1;
    before_naming(*answers, to);
  }
  using Linkat = int (*)(int, const char*, int, const char*, int);
  return real<Linkat>("linkat")(from_directory, from, to_directory, to, flags);
}

int rename(const char* from, const char* to) {
  if (const Answers* answers = answers_in_force) {
    before_naming(*answers, to);
  }
  using Rename = int (*)(const char*, const char*);
  return real<Rename>("rename")(from, to);
}

int renameat2(int from_directory, const char* from, int to_directory, const char* to,
              unsigned flags) {
  if (const Answers* answers = answers_in_force) {
    before_naming(*answers, to);
  }
  using Renameat2 = int (*)(int, const char*, int, const char*, unsigned);
  return real<Renameat2>("renameat2")(from_directory, from, to_directory, to, flags);
}

int flock(int fd, int operation) {
  if (const Answers* answers = answers_in_force) {
    if (refused(answers->lock_refusal)) return -1;
  }
  using Flock = int (*)(int, int);
  return real<Flock>("flock")(fd, operation);
}

}  // extern "C"
