#pragma once

namespace korvalto::platform::linux_host {

// Where a start works on the diary.
struct DiaryDirectory {
  // KORVALTO_DIR's value as it is set, where it is set and not empty; nullptr where the
  // diary's directory is the current one as the start found it.
  const char* named = nullptr;
  // 0 where the current directory is now the diary's; otherwise the errno value for which the
  // named directory cannot be entered (ENOENT, ENOTDIR, EACCES...), the current directory left
  // as it was.
  int refusal = 0;
};

// Makes the diary's directory the current one, as if the start had been made there: the
// directory KORVALTO_DIR names where it is set and not empty (a relative name taken from the
// current directory), in one chdir; otherwise the current directory as it is, with no system
// call. Called once the command line is read and before any file is opened: a start that
// takes a file of its own from where it was made opens that first. Writes nothing; what a
// refusal says is the caller's.
DiaryDirectory enter_diary_directory();

// Before the day's program is started with this process's environment, once `entered` (what
// enter_diary_directory() returned) has made the named directory the current one: a relative
// KORVALTO_DIR becomes the current directory's absolute name, so that the program enters the
// same directory again rather than one named from inside it ("." where the system cannot name
// it). Nothing where the directory was not entered or its name is absolute.
void keep_entered_diary_directory(const DiaryDirectory& entered);

}  // namespace korvalto::platform::linux_host
