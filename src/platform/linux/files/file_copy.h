#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// The copies of a file placed durably: the bytes are written to a durable file beside the
// target (durable_file.h), which is committed once the copy is whole.

// Copies the ordinary file that the host path `source` leads to (through symbolic links) to
// the new file `target`, with the same permission bits where the file system keeps them. The
// copy takes the name only once it is whole and on the disk (DurableFile::commit_as_new()),
// and never replaces a file: when a file of that name (in any case) is there before the copy
// takes the name, it stays as it is and the answer is access_denied.
//
// Throws HostError: file_not_found for a missing source, access_denied for a source that is
// no ordinary file, the directory's refusal of a new file, and while the bytes move what a
// write gives (disk_full, device_error, write_protected, sharing_violation, and other for any
// other refusal). Nothing is left under `target` or beside it then.
void copy_to_new_file(const std::string& source, const std::string& target);

// Copies the ordinary file that `source` leads to as copy_to_new_file() does, but commits the
// copy over the file `target` (DurableFile::commit()): one rename once it is whole and on the
// disk, or the name given where there is none, so that `target` is its old file or the whole
// copy at every moment. Throws HostError as copy_to_new_file() does; `target` is as it was then.
void copy_over_file(const std::string& source, const std::string& target);

}  // namespace korvalto::platform::linux_host
