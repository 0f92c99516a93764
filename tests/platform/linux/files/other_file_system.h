#pragma once

#include <functional>
#include <string>

namespace korvalto::platform::linux_host {

// A file system other than the one under the scratch directory, as the host files meet it:
// one the machine has not got or a test may not mount (FAT, NFS, CIFS...). While one lives,
// the calls of this process that the host files take another way for answer as that file
// system's would; every other call, and each of these where its answer is not set, goes to
// the real file system. The calls are this test program's own, linked in front of the C
// library's, as tests/e2e/host_faults.cpp is preloaded in front of them for a whole run; the
// test's own files are read and written through streams, which these calls do not see. One
// lives at a time, and a child forked while one lives keeps it.
class OtherFileSystem {
 public:
  struct Answers {
    // linkat() of a file by its name fails with this errno value (EXDEV, as across devices;
    // EPERM, as under protected links; EOPNOTSUPP, as on FAT; EMLINK...); 0: links are made.
    // An unnamed file of this process, linked by its name in /proc/self/fd, still gets its
    // name, as it does wherever a file system has unnamed files.
    int link_refusal = 0;
    // open() with O_TMPFILE fails with EOPNOTSUPP, as where the file system has no unnamed
    // files.
    bool no_unnamed_files = false;
    // flock() fails with this errno value (EINVAL, ENOLCK or EBADF, as on NFS and CIFS;
    // EWOULDBLOCK, as while another process holds the lock); 0: locks are taken.
    int lock_refusal = 0;
    // Runs just before each call that gives a file a name (linkat(), rename(), renameat2())
    // goes to the file system, with the name's last component: for a test that does there
    // what another process could do at that moment. Its own calls go to the file system as
    // they are.
    std::function<void(const std::string& name)> before_naming = nullptr;
  };

  explicit OtherFileSystem(Answers answers);
  ~OtherFileSystem();
  OtherFileSystem(const OtherFileSystem&) = delete;
  OtherFileSystem& operator=(const OtherFileSystem&) = delete;

 private:
  Answers answers_;
};

}  // namespace korvalto::platform::linux_host
