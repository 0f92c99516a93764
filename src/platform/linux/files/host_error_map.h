#pragma once

#include "platform/host_files.h"

namespace korvalto::platform::linux_host {

// What the host was doing when it failed: naming a file (open, create, delete, rename, a
// directory search) or moving its data (read, write, flush to disk).
enum class HostStep { naming, data };

// The host error map: the platform answer for an errno value.
HostAnswer host_answer_for(int error_number, HostStep step);

// Throws HostError with host_answer_for(error_number, step).
[[noreturn]] void throw_host_error(int error_number, HostStep step);

}  // namespace korvalto::platform::linux_host
