#include <fcntl.h>
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <optional>
#include <string>
#include <vector>

#include "platform/linux/files/directory_lock.h"
#include "platform/linux/files/linux_host_files.h"
#include "platform/linux/files/other_file_system.h"
#include "platform/linux/files/scratch_directory.h"
#include "platform/linux/pipe_ends.h"

extern char** environ;

namespace korvalto::platform::linux_host {
namespace {

using DirectoryLockTest = ScratchDirectoryTest;

TEST_F(DirectoryLockTest, OneRunHoldsTheDirectoryUntilItsHolderGoes) {
  std::optional<LinuxHostFiles> first(std::in_place);
  EXPECT_EQ(first->lock_directory(), DirectoryLock::held);
  EXPECT_EQ(first->lock_directory(), DirectoryLock::held);  // asked again, still its own
  {
    LinuxHostFiles second;
    EXPECT_EQ(second.lock_directory(), DirectoryLock::in_use);
  }
  first.reset();
  LinuxHostFiles third;
  EXPECT_EQ(third.lock_directory(), DirectoryLock::held);
  // The lock is the directory's own: no file is added to it.
  EXPECT_EQ(directory_names(), std::vector<std::string>{});
}

TEST_F(DirectoryLockTest, AnotherProcessFindsTheDiaryInUse) {
  LinuxHostFiles holder;
  ASSERT_EQ(holder.lock_directory(), DirectoryLock::held);
  const pid_t child = ::fork();
  if (child == 0) {
    LinuxHostFiles other;
    ::_exit(other.lock_directory() == DirectoryLock::in_use ? 0 : 1);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
}

// A program the run starts (the printer's lp) does not inherit the lock: once the run's holder
// goes, the directory is free although the program still runs.
TEST_F(DirectoryLockTest, AProgramStartedMeanwhileDoesNotKeepTheLock) {
  std::optional<LinuxHostFiles> run(std::in_place);
  ASSERT_EQ(run->lock_directory(), DirectoryLock::held);
  pid_t child = 0;
  char sleep_path[] = "/bin/sleep";
  char seconds[] = "30";
  char* arguments[] = {sleep_path, seconds, nullptr};
  // A pipe that closes on exec: its end of file says the program has taken the child's place
  // (an emulator may start it with a plain fork, whose child holds the run's files until then).
  PipeEnds started;
  ASSERT_EQ(::posix_spawn(&child, sleep_path, nullptr, nullptr, arguments, environ), 0);
  started.writer.reset();
  char byte;
  EXPECT_EQ(::read(started.reader.get(), &byte, 1), 0);
  started.reader.reset();
  run.reset();
  LinuxHostFiles next;
  EXPECT_EQ(next.lock_directory(), DirectoryLock::held);
  ::kill(child, SIGKILL);
  ::waitpid(child, nullptr, 0);
}

// Only EWOULDBLOCK says another run holds the diary; the refusals of file systems that have no
// such locks (NFS and CIFS emulate flock with fcntl locks, which a directory opened for reading
// cannot take) leave the run unlocked.
TEST_F(DirectoryLockTest, OnlyEWouldBlockMeansInUse) {
  const struct {
    int error_number;
    DirectoryLock answer;
  } cases[] = {{EWOULDBLOCK, DirectoryLock::in_use},
               {EINVAL, DirectoryLock::unavailable},
               {ENOLCK, DirectoryLock::unavailable},
               {EBADF, DirectoryLock::unavailable},
               {EINTR, DirectoryLock::unavailable}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.error_number);
    LinuxHostFiles refused;
    {
      const OtherFileSystem refusing_locks({.lock_refusal = c.error_number});
      EXPECT_EQ(refused.lock_directory(), c.answer);
    }
    // Nothing was held: another run takes the lock.
    LinuxHostFiles other;
    EXPECT_EQ(other.lock_directory(), DirectoryLock::held);
  }
}

TEST_F(DirectoryLockTest, ADirectoryThatCannotBeOpenedGoesUnlocked) {
  as_ordinary_user([] {
    ASSERT_EQ(::chmod(".", 0300), 0);  // no read permission: no open for reading
    LinuxHostFiles host;
    EXPECT_EQ(host.lock_directory(), DirectoryLock::unavailable);
    ASSERT_EQ(::chmod(".", 0700), 0);
  });
}

}  // namespace
}  // namespace korvalto::platform::linux_host
