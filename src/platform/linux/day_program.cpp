/*
 * Finds the running executable's directory, tries to replace the process with the day's program
 * from there and then from the installed directory, and reports the last refusal when both
 * attempts fail.
 */
#include "platform/linux/day_program.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <initializer_list>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr int cannot_run = 127;

// The directory of the running program, without its last "/"; empty when /proc cannot tell.
bool own_directory(char (&directory)[PATH_MAX]) {
  // readlink adds no terminator, so one byte is kept back for it.
  const ssize_t length = ::readlink("/proc/self/exe", directory, sizeof directory - 1);
  if (length <= 0) return false;
  directory[length] = '\0';
  char* const last_slash = std::strrchr(directory, '/');
  if (last_slash == nullptr) return false;
  *last_slash = '\0';
  return true;
}

void say(const char* text) {
  write_fully(STDERR_FILENO, text, std::strlen(text));
}

}  // namespace

int start_day_program(char** arguments, const char* installed_directory) {
  char directory[PATH_MAX];
  if (!own_directory(directory)) {
    say("korvalto: cannot find the diary's program: /proc/self/exe cannot be read\n");
    return cannot_run;
  }
  char path[PATH_MAX] = "";
  int refusal = ENOENT;
  // From /opt/bin with "../libexec/korvalto" this tries /opt/bin/korvalto-day, then
  // /opt/bin/../libexec/korvalto/korvalto-day.
  for (const char* const place : {"", installed_directory}) {
    const int length = std::snprintf(path, sizeof path, "%s%s%s/%s", directory,
                                     *place != '\0' ? "/" : "", place, day_program_name);
    if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) continue;
    ::execv(path, arguments);
    // execv returns only on failure; errno is saved before later calls can change it.
    refusal = errno;
    if (refusal != ENOENT) break;  // there but not runnable: that is what to tell
  }
  char message[PATH_MAX + 128];
  std::snprintf(message, sizeof message, "korvalto: cannot start the diary's program %s: %s\n",
                path, std::strerror(refusal));
  say(message);
  return cannot_run;
}

}  // namespace korvalto::platform::linux_host
