#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::platform::linux_host {

// The names of the diary's hidden temporary files: ".NAME.korvalto-PID-COUNT" beside the file
// NAME they are written for, with the id of the process that made them and a count of that
// process's temporaries. The pattern is the diary's own, so that a file a user names is not
// taken for one.
std::string temporary_name(std::string_view target_name, pid_t process, unsigned count);

// The process that made the temporary file `name` (a name without directory part), or nothing
// when `name` is no temporary's name.
std::optional<pid_t> temporary_owner(std::string_view name);

// The name of a staged file (durable_file.h): ".NAME.korvalto-staged" beside the file NAME
// it is to become. One name for each target, whichever process staged it, so that a later
// staging replaces it; never a temporary's name.
std::string staged_name(std::string_view target_name);

// The name of the file the staged file `name` is to become, or nothing when `name` is no
// staged file's name.
std::optional<std::string> staged_target(std::string_view name);

}  // namespace korvalto::platform::linux_host
