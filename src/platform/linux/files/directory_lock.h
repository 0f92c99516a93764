#pragma once

#include "platform/host_files.h"
#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

// The advisory lock that keeps two runs of the diary in one directory apart: flock() on the
// directory itself, so that no file is added to the user's directory. An fcntl() lock would
// not do: it belongs to the process and goes at the close of any descriptor of the file. The
// directory is opened read-only and close-on-exec, so that a child (the printer's lp) never
// keeps it; the lock goes when the holder does, or at the latest when the process ends.
class DirectoryLockHolder {
 public:
  DirectoryLockHolder() = default;
  DirectoryLockHolder(const DirectoryLockHolder&) = delete;
  DirectoryLockHolder& operator=(const DirectoryLockHolder&) = delete;

  // One open and one flock(LOCK_EX | LOCK_NB). Only EWOULDBLOCK is in_use: every other refusal
  // (NFS and CIFS emulate flock() with fcntl() locks, which a directory opened for reading
  // cannot take: EBADF, EINVAL, ENOLCK) is unavailable, as is a directory that cannot be
  // opened.
  DirectoryLock take(const char* directory);

 private:
  Descriptor directory_;  // open while the lock is held
};

}  // namespace korvalto::platform::linux_host
