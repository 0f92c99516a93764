#pragma once

#include <cstdint>

#include "platform/host_files.h"

namespace korvalto::files {

// The file operations whose host refusals the diary tells apart.
enum class FileOperation {
  open_for_input,
  open_for_output,
  read_block,
  write_block,   // the close's commit included
  search_files,  // the delete's directory search
  delete_file,
  copy_to_new_name,       // the backup made: a hard link, or the bytes where the host takes none
  copy_over_in_one_step,  // the backup put back over the history: a hard link or the bytes, renamed
};

// The diary's error code for the host's answer to `operation`.
std::uint16_t error_code_for(FileOperation operation, platform::HostAnswer answer);

// Raises error_code_for(operation, answer).
[[noreturn]] void raise_for(FileOperation operation, platform::HostAnswer answer);

}  // namespace korvalto::files
