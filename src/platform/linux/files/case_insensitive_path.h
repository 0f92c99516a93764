#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// A diary name ("/" between components, relative to the current directory unless it starts
// with "/") found on the host without regard to case, component by component. A component
// that exists as written is taken as it is; otherwise the first name in byte order of that
// directory that equals it without regard to case; a missing last component stays as written,
// so a new file gets the name the program gives. The current directory's own path is never
// looked at.
struct HostPath {
  std::string path;     // the path to hand to the system calls
  bool exists = false;  // whether the last component was found
};

// Throws HostError(path_not_found) when a directory on the way does not exist.
HostPath find_host_path(const std::string& name);

// The directory part of `path` ("." for a bare name) and its last component.
std::string directory_of(const std::string& path);
std::string last_component_of(const std::string& path);

}  // namespace korvalto::platform::linux_host
