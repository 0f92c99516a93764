#pragma once

#include "platform/host_files.h"

namespace korvalto::platform::linux_host {

// The diary's files on Linux, in the current directory unless a name says otherwise. Names
// are found without regard to case (see case_insensitive_path.h); new files get the name as
// given. Output goes to a hidden temporary file beside the target (beside the file a symbolic
// link points to, so the link stays a link), which takes the target's place by rename() after
// fsync() at the commit; a replaced file keeps its permission bits, a new one gets 0666 less
// the umask. Where the directory takes no new file but the target is writable, the target is
// written in place. A file without any write permission bit is read-only, for root as well:
// it is neither written nor deleted.
class LinuxHostFiles : public HostFiles {
 public:
  std::unique_ptr<ReadableFile> open_for_reading(const std::string& name) override;
  std::unique_ptr<WritableFile> open_for_writing(const std::string& name) override;
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  void link(const std::string& from, const std::string& to) override;
  std::vector<std::string> match(const std::string& pattern) override;
  // An existing file's device and inode; for a missing one its directory's and its name.
  std::optional<FileIdentity> identify(const std::string& name) override;
};

}  // namespace korvalto::platform::linux_host
