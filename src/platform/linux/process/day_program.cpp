#include "platform/linux/process/day_program.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr int cannot_run = 127;

// The directory of the running program, without its last "/"; empty when /proc cannot tell.
bool own_directory(char (&directory)[PATH_MAX]) {
  const ssize_t length = ::readlink("/proc/self/exe", directory, sizeof directory - 1);
  if (length <= 0) return false;
  directory[length] = '\0';
  char* const last_slash = std::strrchr(directory, '/');
  if (last_slash == nullptr) return false;
  *last_slash = '\0';
  return true;
}

// Puts the day's program in `place` (a directory named from `directory`; empty: `directory`
// itself) into `path`, and starts it: returns only when it cannot be started, with the reason
// (an errno value).
int start_from(char (&path)[PATH_MAX], const char* directory, const char* place, char** arguments) {
  const int length = std::snprintf(path, sizeof path, "%s%s%s/%s", directory,
                                   *place != '\0' ? "/" : "", place, day_program_name);
  if (length < 0 || static_cast<std::size_t>(length) >= sizeof path) return ENAMETOOLONG;
  ::execv(path, arguments);
  return errno;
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
  char installed[PATH_MAX] = "";
  int refusal = start_from(installed, directory, installed_directory, arguments);
  const char* told = installed;
  // One beside this program is the build tree's, looked for only where no installed one is:
  // one there but not runnable is what to tell, and is never passed over for another.
  char beside[PATH_MAX] = "";
  if (refusal == ENOENT) {
    const int beside_refusal = start_from(beside, directory, "", arguments);
    if (beside_refusal != ENOENT) {
      refusal = beside_refusal;
      told = beside;
    }
  }
  char message[PATH_MAX + 128];
  std::snprintf(message, sizeof message, "korvalto: cannot start the diary's program %s: %s\n",
                told, std::strerror(refusal));
  say(message);
  return cannot_run;
}

}  // namespace korvalto::platform::linux_host
