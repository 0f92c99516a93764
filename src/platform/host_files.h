#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace korvalto::platform {

// How the host refused a file request, in the terms the diary's file layer knows. The table
// from host conditions (errno) to these answers is the Linux layer's host error map.
enum class HostAnswer {
  file_not_found,
  path_not_found,
  access_denied,
  sharing_violation,
  no_directory_entry,  // no room for a new directory entry or inode, no file handle left
  write_protected,     // read-only file system
  disk_full,           // a short write
  device_error,        // EIO and its kin
  not_same_device,
  other,
};

// What came of asking for the lock of the diary's directory.
enum class DirectoryLock {
  held,         // this run holds it until its end
  in_use,       // another run holds it: the diary is in use in another terminal
  unavailable,  // the host could not lock this directory (a network file system): no lock
};

// Thrown by the host layer only; the file layer turns it into the diary's numbered error.
class HostError : public std::exception {
 public:
  explicit HostError(HostAnswer answer) : answer_(answer) {}
  HostAnswer answer() const { return answer_; }
  const char* what() const noexcept override { return "host file error"; }

 private:
  HostAnswer answer_;
};

// Which file a name leads to, so that two names of one file are told from two files. An
// existing file is known by its volume and its file number on that volume; a file that does
// not exist yet by the volume and file number of its directory and the name it will be
// created under there.
struct FileIdentity {
  std::uint64_t volume = 0;
  std::uint64_t file = 0;
  std::string new_name;  // empty for an existing file

  bool operator==(const FileIdentity&) const = default;
};

// What stands at the name where a staged file waits (WritableFile::stage()).
enum class StagedKind {
  none,
  file,       // an ordinary file, as stage() leaves it
  directory,  // which no removal of a file clears
  other,      // a symbolic link, a FIFO, a device: nothing stage() leaves
};

struct StagedName {
  StagedKind kind = StagedKind::none;
  // Where it is, as the host names it (relative to the current directory), for the user's
  // eyes; empty when its place cannot be found.
  std::string shown;
};

class ReadableFile {
 public:
  virtual ~ReadableFile() = default;
  // Reads up to buffer.size() bytes; 0 at the end of the file. Throws HostError.
  virtual std::size_t read(std::span<std::byte> buffer) = 0;
  // Passes over all but the last `count` bytes of the file unread, so that the reads that
  // follow give at most those: the end of a file however large it is. Returns how many bytes
  // it passed over, 0 for a file no longer than `count`. Only before the first read. Throws
  // HostError.
  virtual std::uint64_t skip_to_last(std::uint64_t count) = 0;
  // The identity of the file that is open; nothing when the host cannot tell. Never throws.
  virtual std::optional<FileIdentity> identity() const = 0;
};

// A file from outside the diary opened for reading, or why it is not.
struct OutsideFile {
  std::unique_ptr<ReadableFile> file;  // nothing where it is refused
  // Where it is refused, the host's words for why ("No such file or directory", "Permission
  // denied", "Is a directory"); empty where it is open.
  std::string refusal;
};

// A file being written. What is written is kept apart from the old file (a temporary file
// beside it) and takes its place at commit(), so the old content stays whole until then. A
// file is never written in place: where the host cannot keep the new content apart (a
// directory that takes no new file, no inode left), open_for_writing() refuses it.
class WritableFile {
 public:
  // A file destroyed without commit() is discarded.
  virtual ~WritableFile() = default;
  // Writes all of `bytes` or throws HostError (disk_full for a short write).
  virtual void write(std::span<const std::byte> bytes) = 0;
  // Writes what was written out to the disk, durably, without putting it in place yet: the old
  // file stays as it was until commit(). Throws HostError (a full disk, a device failure).
  virtual void sync() = 0;
  // Makes what was written durable and gives it a hidden name of its own beside its place,
  // where it stays, whatever ends the run (SIGKILL included), until commit() puts it in place;
  // a file staged later for the same place replaces it. For the last file of a set that takes
  // effect whole or not at all: while it is staged, HostFiles::staged() finds it, and a later
  // run that finds it whole, beside files of its set, knows that the files put in place
  // meanwhile are of a set that never took effect. Throws HostError; the file is discarded
  // then.
  virtual void stage() = 0;
  // Makes what was written the file's whole content, durably (an empty file when nothing
  // was written). Throws HostError; the old content stays then (a staged file stays staged).
  virtual void commit() = 0;
  // Drops what was written; the file keeps its old content. A staged file stays staged.
  // Never throws.
  virtual void discard() noexcept = 0;
};

// The host's files. Names are the diary's own (upper case, "/" between components, no
// directory part unless the program gives one); the host layer finds existing files and
// directories without regard to case and creates new files under the name as given. A
// replaced file keeps its own name and permission bits.
class HostFiles {
 public:
  virtual ~HostFiles() = default;

  // A missing file is refused with file_not_found, and anything but an ordinary file (a
  // directory, a FIFO, a device) with access_denied, without waiting for it.
  virtual std::unique_ptr<ReadableFile> open_for_reading(const std::string& name) = 0;
  // Checks access at once (a read-only file, anything but an ordinary file: access_denied) and
  // makes the file the new content is written to: where none can be made beside the target
  // (through symbolic links, beside the file they lead to), the answer is why (a directory
  // that takes no new file: access_denied; no inode left: no_directory_entry), and the target
  // stays as it was. The old content stays until commit().
  virtual std::unique_ptr<WritableFile> open_for_writing(const std::string& name) = 0;
  // Deletes one file; a read-only file is refused with access_denied.
  virtual void remove(const std::string& name) = 0;
  // Gives `to`, a name no file has, the content of the file that `from` leads to (through symbolic
  // links, which stay as they are) whole, and leaves `from` as it is: `to` becomes a second name of
  // that file (a hard link). Never replaces a file: when `to` exists (in any case), or appears
  // while the work goes on, the answer is access_denied and that file is not touched. A missing
  // `from` is file_not_found, a directory access_denied. Where the host takes no second name for
  // the file (another device, a file system without links, protected links, too many links), the
  // bytes are copied instead, and the copy takes the name `to` only once it is whole and on the
  // disk; the copy can fail as a write does (disk_full, no_directory_entry, device_error, other).
  // Nothing is left under `to` after a failure.
  virtual void copy_to_new_name(const std::string& from, const std::string& to) = 0;
  // Puts a copy of the file that `from` leads to in the place of the file `to` (through
  // symbolic links, which stay as they are) in one step, and leaves `from` as it is: a second
  // name of that file, or where the host takes none a copy of the bytes that is whole and on
  // the disk first, takes the name `to` from the file that had it (or takes the name where
  // there is none). At every moment `to` names its old file or the new one, whole. A missing
  // `from` is file_not_found; a `from` that is no ordinary file, or a `to` that is read-only or
  // no ordinary file, is access_denied; the copy can fail as a write does. After a failure
  // both are as they were.
  virtual void copy_over_in_one_step(const std::string& from, const std::string& to) = 0;
  // The names (as the host spells them, without directory part) of the ordinary files in the
  // directory of `name` that are named its last component without regard to case: one, or
  // more where the host holds names that differ in case alone. A directory or anything else
  // that is no ordinary file never matches. Throws HostError when the directory cannot be
  // searched.
  virtual std::vector<std::string> match(const std::string& name) = 0;
  // The identity of the file that `name` leads to, through symbolic links as a write goes;
  // for a missing file, of the file a write would create. Nothing when neither the file nor
  // its directory can be found (the operation that follows tells why). Never throws.
  virtual std::optional<FileIdentity> identify(const std::string& name) = 0;
  // Adds `bytes` at the end of the file `name` in one write in append mode, creating the file
  // (with the permissions of a new file) when it is missing, and makes them durable before it
  // returns, the new file's name included. Nothing else of the file changes. Throws HostError:
  // a read-only file or a directory is access_denied; a write that takes only part of the
  // bytes is disk_full, and that part stays at the end of the file.
  virtual void append(const std::string& name, std::span<const std::byte> bytes) = 0;
  // What stands at the name where a file staged for `name` (WritableFile::stage()) waits,
  // beside the file that a write of `name` writes, looked at without following a symbolic
  // link. Never throws.
  virtual StagedName staged(const std::string& name) = 0;
  // Opens the ordinary file at the staged name of `name` for reading, never through a symbolic
  // link and never waiting: anything but an ordinary file is refused with access_denied
  // without being read, nothing there with file_not_found.
  virtual std::unique_ptr<ReadableFile> open_staged(const std::string& name) = 0;
  // Removes what stands at the staged name of `name`, a symbolic link itself and not what it
  // leads to; nothing happens where nothing is there. A directory is refused with
  // access_denied and stays, as does anything the host keeps from removal (with its answer).
  virtual void remove_staged(const std::string& name) = 0;
  // Opens the file at `path` for reading as the user named it, a file from outside the diary
  // (one to import): by that path exactly, taken from the current directory where it is
  // relative, never by the diary's names found without regard to case. Anything but an
  // ordinary file (a directory, a FIFO, a device) is refused without being read or waited
  // for. Never throws.
  virtual OutsideFile open_outside(const std::string& path) = 0;
  // Takes the advisory lock of the diary's directory (the current one), without waiting, and
  // holds it for the rest of the run: two runs in one directory never both get past it. Adds
  // no file to the directory. A second call while it is held answers held. Never throws.
  virtual DirectoryLock lock_directory() = 0;
};

}  // namespace korvalto::platform
