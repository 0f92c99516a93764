#pragma once

#include <cstddef>
#include <optional>
#include <string>

#include "platform/host_files.h"

namespace korvalto::files {

// The bytes of the open file `file`, read to its end, when it holds no more than `limit` of
// them: for the checks that hold a small file the diary writes to what it would write. Nothing
// when it holds more (no more than `limit` and a block are read) or a read fails. Raises
// nothing.
std::optional<std::string> bytes_up_to(platform::ReadableFile& file, std::size_t limit);

// The same for the file `name`, found as every file of the diary is; nothing where it cannot
// be opened.
std::optional<std::string> small_file_bytes(platform::HostFiles& host, const std::string& name,
                                            std::size_t limit);

}  // namespace korvalto::files
