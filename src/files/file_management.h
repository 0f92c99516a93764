#pragma once

#include <string_view>

#include "files/channel.h"
#include "platform/host_files.h"

namespace korvalto::files {

// Deleting whole files by name, and copying them to a new name or over another file in one
// step. Each refuses to touch the file that is open on the channel.
class FileManagement {
 public:
  FileManagement(platform::HostFiles& host, const Channel& channel);

  // Deletes the ordinary file `name`, found without regard to case (each of them, where the
  // host holds names that differ in case alone); a directory or anything else of the name is
  // never touched. Raises 64 for a bad name, 53 when there is no such file or its directory is
  // missing or cannot be searched, 57 or 70 when the search meets a device failure, a
  // write-protected medium or a sharing violation, 55 when the file is open on the channel
  // (nothing is deleted then), and for the host's refusal 75 (access denied: a read-only
  // file), 57, 70 or 53.
  void delete_file(std::string_view name);

  // Gives `new_name`, a name no file has, the content of the file of `old_name` whole, and leaves
  // `old_name` as it is: never a half file under `new_name`, and never a file replaced. Where the
  // host takes one, the copy is a hard link to the file that `old_name` leads to (through symbolic
  // links, which stay links): both names are one file (open under one name, it is open under the
  // other) until one of them is written anew (a write puts a new file in the name's place and never
  // writes into the old one). Where the host takes no link (another device, a FAT medium, protected
  // links, too many links) the bytes are copied, and the copy takes the name only once it is whole
  // and on the disk. Raises 64 for a bad name in either and 55 when either is open on the channel
  // (both before the host is asked), and by the host's answer 53 (no such file), 76 (no such
  // directory), 58 (a file of the new name exists, in any case, or appeared while the copy was
  // made, and stays as it was; or access denied), 70 (a read-only medium or a sharing violation)
  // and 57 (a device failure); a copy of the bytes raises what a write raises as well: 61 (disk
  // full), 67 (no directory entry or file handle left) and 75 (any other refusal). After a failure
  // the new name is not there and the old one is untouched.
  void copy_to_new_name(std::string_view old_name, std::string_view new_name);

  // Puts a copy of the file of `old_name` in the place of the file `new_name` in one step, whole,
  // and leaves `old_name` as it is: a second name of it (a hard link), or where the host takes none
  // a copy of the bytes that is whole and on the disk first, takes `new_name` from the file that
  // had it (a symbolic link stays a link). Either name is the old file or the new one, whole, at
  // every moment. Raises 64 for a bad name in either and 55 when either is open on the channel
  // (before the host is asked), and by the host's answer 53 (no such file), 76 (no such directory),
  // 75 (a read-only file of `new_name`, or a name that is no ordinary file), 70 (a read-only medium
  // or a sharing violation), 57 (a device failure), and for a copy of the bytes 61 (disk full), 67
  // (no directory entry or file handle left) and 75. After a failure both are as they were.
  void copy_over_in_one_step(std::string_view old_name, std::string_view new_name);

 private:
  platform::HostFiles& host_;
  const Channel& channel_;
};

}  // namespace korvalto::files
