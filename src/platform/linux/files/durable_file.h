#pragma once

#include <sys/types.h>

#include <cstddef>
#include <functional>
#include <span>
#include <string>

#include "platform/host_files.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/files/host_error_map.h"

namespace korvalto::platform::linux_host {

// Placing a file durably. The new content is written to a hidden temporary in its target's
// directory (write), made durable there (sync), renamed into place over the target (commit,
// or commit_as_new where no file of the name may be replaced), and the directory synced: the
// target is at every moment either as it was or the whole new file. A file of a set that takes
// effect whole or not at all may first wait under a name of its own beside the target (stage);
// one that is not to take the place is removed (discard). These are the verbs of the host's
// WritableFile, meaning what they mean there. Its helpers beside it: temporary_files.h (the
// temporaries' names, their clean-up at the end of a run, and what a killed run left) and
// file_copy.h (a copy of a file placed this way).
//
// Where the directory's file system has them, the temporary is an unnamed file (O_TMPFILE):
// it has no name until it is committed or staged (commit() names it a moment before it takes
// the target's place, commit_as_new() gives it the target's name at once, stage() the staged
// name), so no ending of the process, SIGKILL included, leaves anything of it
// behind. Elsewhere it is a hidden file named by temporary_name(), registered with
// TemporaryFiles before it exists, so that every ending but SIGKILL removes it; what a SIGKILL
// leaves is removed by the next run that makes a temporary in that directory
// (remove_stale_temporaries()), which each constructor does first.
class DurableFile : public WritableFile {
 public:
  // An existing ordinary file, by its host path, that the temporary is to be a second name of.
  struct SecondNameOf {
    std::string source;
  };

  // Makes the empty file for `target` with the permission bits `mode` less the umask. When
  // the directory takes no new file, made() is false and refusal() says why (an errno value).
  DurableFile(const std::string& target, mode_t mode);
  // Gives the file `of.source` a hidden second name beside `target` (a hard link, named as a
  // named temporary is), so that commit() puts that very file in the target's place; nothing
  // is written to it, and fd() is -1. When the host takes no link, made() is false and
  // refusal() says why (an errno value: EXDEV, EPERM... where the file system has no links).
  DurableFile(const std::string& target, const SecondNameOf& of);
  // Discards the file unless it was committed or staged.
  ~DurableFile() override;
  DurableFile(const DurableFile&) = delete;
  DurableFile& operator=(const DurableFile&) = delete;

  bool made() const { return refusal_ == 0; }
  int refusal() const { return refusal_; }
  // The open file, while it is neither committed nor discarded.
  int fd() const { return file_.get(); }
  // Writes all of `bytes`, or throws HostError: the host error map's answer for a refused
  // write, disk_full for a write that takes nothing (a full disk).
  void write(std::span<const std::byte> bytes) override;

  // Makes what was written durable, without putting the file in place. Throws HostError; the
  // file is discarded then.
  void sync() override;
  // Makes the file durable and gives it the staged name of its target (staged_name()),
  // replacing a file staged there before: it is no temporary from then on, so neither the
  // clean-up at the end of the process nor a later run's removal of left temporaries takes it,
  // and discard() leaves it. Throws HostError; the file is discarded then.
  void stage() override;
  // Makes the file durable and puts it in the place of `target` (the target given at the
  // construction), over a file of that name. Throws HostError; the file is discarded then and
  // the target is as it was. A second name is renamed as it is: the file it names is on the
  // disk already.
  void commit() override;
  // Makes the file durable and puts it in place as commit() does, but only as a new file: a
  // file of the name `target` is left as it is and the answer is access_denied. On a file
  // system that cannot rename without replacing, a plain rename (the caller has looked for the
  // name). Throws HostError; the file is discarded then.
  void commit_as_new();
  // Removes the file, unless it was committed or staged. Never throws.
  void discard() noexcept override;

 private:
  void create_named(mode_t mode);
  // Registers a fresh temporary name and asks `make` to create it; retries while the name is
  // taken. Leaves the name registered when `make` answers 0, and its errno value otherwise.
  int make_named(const std::function<int()>& make);
  // A fresh temporary name for the file that the path `existing` leads to (through symbolic
  // links: /proc's name of an unnamed file too), made as make_named() makes one.
  int link_named(const std::string& existing);
  // Links the unnamed file under a fresh temporary name.
  void name_unnamed();
  void forget_name() noexcept;
  [[noreturn]] void fail(int error_number, HostStep step);

  std::string target_;
  std::string directory_;
  Descriptor file_;  // open while it is neither committed nor discarded
  int refusal_ = 0;
  // The file's name, a temporary's or once staged the staged one; empty while it is unnamed
  // or once it is committed.
  std::string path_;
  int slot_ = -1;  // its slot in TemporaryFiles, while it has a temporary's name
  bool staged_ = false;
};

// Where the file staged for `target` (a host path) waits: beside it, under its staged name
// (staged_name()). DurableFile::stage() puts it there; HostFiles::staged() looks there.
std::string staged_path_of(const std::string& target);

// Makes a change to the names of `directory` (a rename, a new link) durable: the last step of
// placing a file, and of giving one a new name. The change has happened whatever this finds,
// so it reports nothing.
void sync_directory(const std::string& directory);

}  // namespace korvalto::platform::linux_host
