/*
 * Enters the directory an environment variable names, then makes a relative name absolute for the
 * program started next.
 */
#include "platform/linux/process/diary_directory.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>

#include "platform/process.h"

namespace korvalto::platform::linux_host {

DiaryDirectory enter_diary_directory() {
  const char* const named = std::getenv(diary_directory_variable);
  if (named == nullptr || *named == '\0') return {};
  if (::chdir(named) != 0) return {named, errno};
  // The name is getenv's own pointer, which a later setenv may invalidate.
  return {named, 0};
}

void keep_entered_diary_directory(const DiaryDirectory& entered) {
  // Started in /home/a with "b", the process now stands in /home/a/b, where "b" would mean
  // /home/a/b/b.
  if (entered.named == nullptr || entered.refusal != 0 || entered.named[0] == '/') return;
  char absolute[PATH_MAX];
  const char* const name = ::getcwd(absolute, sizeof absolute) != nullptr ? absolute : ".";
  ::setenv(diary_directory_variable, name, 1);
}

}  // namespace korvalto::platform::linux_host
