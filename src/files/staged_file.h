#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/host_files.h"

namespace korvalto::files {

// A file staged for its place (platform::WritableFile::stage()) as a later run finds it.
struct StagedFile {
  platform::StagedKind kind = platform::StagedKind::none;
  // Where it is, for the user's eyes (platform::StagedName).
  std::string shown;
  // An ordinary file's bytes, when it holds no more than the limit asked for and reads whole.
  std::optional<std::string> bytes;
};

// What stands at the staged name of the diary file `name`, and the bytes of an ordinary file
// there up to `limit`. A symbolic link is never followed and a FIFO never opened. Raises
// nothing.
StagedFile staged_file(platform::HostFiles& host, const std::string& name, std::size_t limit);

// Removes what stands at the staged name of `name`, a symbolic link itself and never what it
// leads to; nothing there is no error. Raises the delete's code for the host's refusal: 75 for
// a directory or anything the host keeps from removal, 57 or 70.
void remove_staged_file(platform::HostFiles& host, const std::string& name);

}  // namespace korvalto::files
