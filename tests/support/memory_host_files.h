#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_files.h"

namespace korvalto::testing {

// The host's files in memory: each file a byte string under its name, names found without
// regard to case, a directory part being simply part of the name. A test sets files up,
// makes some read-only, tells an operation on a name to fail with a given answer, runs the
// diary and reads the bytes back.
class MemoryHostFiles : public platform::HostFiles {
 public:
  enum class Operation {
    open_for_reading,
    open_for_writing,
    read,
    write,
    sync,
    stage,
    commit,
    remove,
    copy_to_new_name,
    copy_over_in_one_step,
    match,
    append,
    remove_staged
  };

  // Creates or replaces a file; a file that exists in another case keeps its own name. A
  // replaced file is a new file (as a rewrite puts a new file in the name's place): its other
  // names, if it had any, keep the old one.
  void put(const std::string& name, std::string bytes);
  // The content of the file, or nothing when it does not exist.
  std::optional<std::string> bytes(const std::string& name) const;
  // The names of every file, as stored, in byte order.
  std::vector<std::string> names() const;
  void make_read_only(const std::string& name);
  // Puts something of `kind` at the staged name of `name`, as a run or a user may have left
  // it: an ordinary file with `bytes`, a directory, or another kind of thing.
  void put_staged(const std::string& name, platform::StagedKind kind, std::string bytes = {});
  // A file outside the diary at `path`, as given (no case folded), for open_outside(); or,
  // with `refusal`, one that open_outside() refuses in those words.
  void put_outside(const std::string& path, std::string bytes);
  void refuse_outside(const std::string& path, std::string refusal);
  // Every later `operation` on `name` (for the copies, the old name) fails with `answer`,
  // until clear_failures().
  void fail(Operation operation, const std::string& name, platform::HostAnswer answer);
  void clear_failures() { failures_.clear(); }

  // The sizes of the blocks written to `name`, in order, the number of host reads, and the
  // bytes they gave. A failing read fails a skip to the end of a file too.
  std::vector<std::size_t> write_sizes(const std::string& name) const;
  int read_calls() const { return read_calls_; }
  std::size_t bytes_read() const { return bytes_read_; }
  // Files opened for writing and neither committed nor discarded yet.
  int pending_writers() const { return pending_writers_; }
  // What lock_directory() answers from now on (held at the start), how often it was asked,
  // and whether its last answer was held.
  void set_lock_answer(platform::DirectoryLock answer) { lock_answer_ = answer; }
  int lock_requests() const { return lock_requests_; }
  bool lock_held() const { return lock_held_; }

  std::unique_ptr<platform::ReadableFile> open_for_reading(const std::string& name) override;
  std::unique_ptr<platform::WritableFile> open_for_writing(const std::string& name) override;
  void remove(const std::string& name) override;
  // A second name of the same file: same bytes, same file number.
  void copy_to_new_name(const std::string& from, const std::string& to) override;
  // `to` becomes a second name of the file of `from` (a new name keeps the spelling of an
  // existing one); a read-only `to` is refused.
  void copy_over_in_one_step(const std::string& from, const std::string& to) override;
  // The stored name of `name`, without its directory part: the memory never holds two names
  // that differ in case alone.
  std::vector<std::string> match(const std::string& name) override;
  // A file keeps its number from its creation on, and shares it with its links; a rewrite
  // gives the name a new number. A missing file is known by its name, folded
  // to upper case.
  std::optional<platform::FileIdentity> identify(const std::string& name) override;
  // Adds the bytes to the file (a new file when it is missing), keeping its number; the size
  // of the append is recorded with the writes.
  void append(const std::string& name, std::span<const std::byte> bytes) override;
  // A staged file is kept apart from the files, under its name, until its commit; a discard
  // leaves it, as a run cut short would. Its shown name is ".NAME.staged".
  platform::StagedName staged(const std::string& name) override;
  std::unique_ptr<platform::ReadableFile> open_staged(const std::string& name) override;
  // A directory is refused with access_denied.
  void remove_staged(const std::string& name) override;
  // The file put_outside() put at exactly `path`; "No such file or directory" for any other.
  // Its reads count as the files' do, and fail as Operation::read on `path` does.
  platform::OutsideFile open_outside(const std::string& path) override;
  platform::DirectoryLock lock_directory() override;

 private:
  struct File {
    std::string bytes;
    bool read_only = false;
    std::uint64_t number = 0;  // given at the creation, 1 and up
  };
  class Reader;
  class Writer;

  // The stored name that equals `name` without regard to case.
  std::optional<std::string> stored_name(const std::string& name) const;
  void check(Operation operation, const std::string& name) const;

  std::map<std::string, File> files_;
  struct Staged {
    platform::StagedKind kind = platform::StagedKind::file;
    std::string bytes;  // an ordinary file's
  };
  std::map<std::string, Staged> staged_;
  std::map<std::string, std::string> outside_;  // by path: the bytes
  std::map<std::string, std::string>
      outside_refusals_;  // by path: the words  // under the upper-case name of its target
  std::vector<std::pair<std::pair<Operation, std::string>, platform::HostAnswer>> failures_;
  std::map<std::string, std::vector<std::size_t>> write_sizes_;
  std::uint64_t last_number_ = 0;
  int read_calls_ = 0;
  std::size_t bytes_read_ = 0;
  int pending_writers_ = 0;
  platform::DirectoryLock lock_answer_ = platform::DirectoryLock::held;
  int lock_requests_ = 0;
  bool lock_held_ = false;
};

}  // namespace korvalto::testing
