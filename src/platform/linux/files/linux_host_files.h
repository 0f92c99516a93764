#pragma once

#include "platform/host_files.h"
#include "platform/linux/files/directory_lock.h"

namespace korvalto::platform::linux_host {

// The diary's files on Linux, in the current directory unless a name says otherwise. Names are
// found without regard to case (see case_insensitive_path.h); new files get the name as given.
// Output goes to a hidden temporary file beside the target (beside the file a symbolic link
// points to, so the link stays a link; see durable_file.h), which takes the target's place by
// rename() after fsync() at the commit; a replaced file keeps its permission bits, a new one
// gets 0666 less the umask. Output is never written in place (only append() adds to a file
// where it is): where the directory takes no new file (no write permission, no inode left),
// the output is refused with the temporary's refusal and the target stays as it was. A file
// without any write permission bit is read-only, for root as well: it is neither written nor
// deleted. Only ordinary files are read or written: a FIFO or a device is refused at once,
// never waited for. A copy is a hard link where the file system takes one, else a copy of the
// bytes made as output is.
class LinuxHostFiles : public HostFiles {
 public:
  std::unique_ptr<ReadableFile> open_for_reading(const std::string& name) override;
  std::unique_ptr<WritableFile> open_for_writing(const std::string& name) override;
  void remove(const std::string& name) override;
  // linkat() with AT_SYMLINK_FOLLOW; a copy of the bytes where it answers EXDEV, EPERM, EOPNOTSUPP,
  // EMLINK or ENOSYS.
  void copy_to_new_name(const std::string& from, const std::string& to) override;
  // A hard link under a hidden temporary's name beside the target, renamed over it (see
  // durable_file.h); a copy of the bytes put in place the same way where the hard link is
  // refused as copy_to_new_name() says. Nothing happens when both names lead to one file already.
  void copy_over_in_one_step(const std::string& from, const std::string& to) override;
  std::vector<std::string> match(const std::string& name) override;
  // An existing file's device and inode; for a missing one its directory's and its name.
  std::optional<FileIdentity> identify(const std::string& name) override;
  // open(2) with O_APPEND (O_CREAT and O_EXCL for a missing file), one write(2), fsync(2); a
  // new file's directory is synced too. The one write in place: a line added to a file lands
  // whole at its end or, cut short by a full disk, as a part that the reader of the file can
  // tell from a whole line. A read-only file is refused as for every other write.
  void append(const std::string& name, std::span<const std::byte> bytes) override;
  // The staged name (temporary_files.h) beside the target, looked at with lstat(2).
  StagedName staged(const std::string& name) override;
  // open(2) with O_NOFOLLOW, without waiting; an ordinary file only.
  std::unique_ptr<ReadableFile> open_staged(const std::string& name) override;
  // unlink(2).
  void remove_staged(const std::string& name) override;
  // open(2) of the path as given, without waiting; an ordinary file only, a directory
  // refused as EISDIR. The refusal is strerror()'s words.
  OutsideFile open_outside(const std::string& path) override;
  // The current directory's lock (directory_lock.h), held until this object goes.
  DirectoryLock lock_directory() override;

 private:
  DirectoryLockHolder lock_;
};

}  // namespace korvalto::platform::linux_host
