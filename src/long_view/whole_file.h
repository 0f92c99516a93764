#pragma once

#include <optional>
#include <string>

#include "platform/host_files.h"

namespace korvalto::long_view {

// Every byte of the file `name`, or nothing when there is no such file. Throws
// platform::HostError for a file that is there but cannot be read.
std::optional<std::string> whole_file(platform::HostFiles& host, const std::string& name);

}  // namespace korvalto::long_view
