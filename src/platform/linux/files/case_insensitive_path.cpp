/*
 * Resolves a name against the disk one component at a time, trying the exact spelling first and
 * listing a directory only when that spelling is missing. Each spelling found is appended to the
 * path, so it decides where the next component is sought. The helpers at the end split a path
 * purely as text.
 */
#include "platform/linux/files/case_insensitive_path.h"

#include <sys/stat.h>

#include <cerrno>
#include <optional>
#include <vector>

#include "platform/file_name_case.h"
#include "platform/host_files.h"
#include "platform/linux/files/directory_stream.h"
#include "platform/linux/files/host_error_map.h"

namespace korvalto::platform::linux_host {
namespace {

// Empty components are dropped, so "/a//b/" gives "a" and "b"; the caller restores the leading
// slash.
std::vector<std::string> components_of(const std::string& name) {
  std::vector<std::string> components;
  std::size_t start = 0;
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    if (end == std::string::npos) end = name.size();
    if (end > start) components.push_back(name.substr(start, end - start));
    start = end + 1;
  }
  return components;
}

// The first name of `directory` in byte order that equals `component` without regard to case.
// A directory that cannot be listed has none, unless its device failed.
std::optional<std::string> find_ignoring_case(const std::string& directory,
                                              const std::string& component) {
  DirectoryStream listing(directory.empty() ? "." : directory.c_str());
  if (!listing.is_open()) {
    if (host_answer_for(errno, HostStep::naming) == HostAnswer::device_error) {
      throw_host_error(errno, HostStep::naming);
    }
    return std::nullopt;
  }
  std::optional<std::string> found;
  while (const dirent* entry = listing.next()) {
    const std::string entry_name = entry->d_name;
    // Keeping the smallest match makes the answer independent of listing order: "DATA" wins over
    // "data", as 'A' (65) sorts before 'a' (97).
    if (same_name_ignoring_case(entry_name, component) && (!found || entry_name < *found)) {
      found = entry_name;
    }
  }
  // next() clears errno before each read, so a value here comes from the read that ended the loop.
  if (errno != 0) throw_host_error(errno, HostStep::naming);
  return found;
}

}  // namespace

HostPath find_host_path(const std::string& name) {
  const std::vector<std::string> components = components_of(name);
  HostPath found{name.starts_with('/') ? "/" : "", true};
  // At the top of each pass the path is empty or ends in "/", so a component can be appended
  // directly.
  for (std::size_t i = 0; i < components.size(); ++i) {
    const bool last = i + 1 == components.size();
    const std::string& component = components[i];
    std::string spelled = component;
    struct stat status {};
    const std::string as_written = found.path + component;
    // lstat() does not follow a final symbolic link, so even a dangling one counts as found.
    if (component != ".." && ::lstat(as_written.c_str(), &status) != 0) {
      if (errno == ENOTDIR) throw HostError(HostAnswer::path_not_found);
      if (errno == ENOENT) {
        const std::optional<std::string> other_case = find_ignoring_case(found.path, component);
        if (other_case) {
          spelled = *other_case;
        } else if (last) {
          found.exists = false;
        } else {
          throw HostError(HostAnswer::path_not_found);
        }
      }
    }
    found.path += spelled;
    if (!last) found.path += '/';
  }
  return found;
}

std::string directory_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  // For "/a", cutting before the slash would leave an empty path instead of the root.
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string last_component_of(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

}  // namespace korvalto::platform::linux_host
