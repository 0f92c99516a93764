#include "files/qualified_name.h"

#include <string_view>
#include <vector>

#include "errors/raised_error.h"
#include "platform/file_name_case.h"

namespace korvalto::files {
namespace {

constexpr std::size_t longest_completed_name = 129;
constexpr std::string_view bad_characters = "\"*+,:;<=>?[]|";

[[noreturn]] void bad_name() {
  errors::raise(errors::code::bad_file_name);
}

bool is_letter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool is_separator(char c) {
  return c == '\\' || c == '/';
}

// Raises 64 for a component that no file can be named by.
void check_component(std::string_view component) {
  int dots = 0;
  for (const char c : component) {
    if (static_cast<unsigned char>(c) < 32 || bad_characters.find(c) != std::string_view::npos) {
      bad_name();
    }
    if (c == '.' && ++dots > 1) bad_name();
  }
}

}  // namespace

std::string QualifiedName::directory_part() const {
  const std::size_t slash = text.rfind('/');
  return slash == std::string::npos ? std::string() : text.substr(0, slash + 1);
}

QualifiedName qualify(std::string_view name) {
  if (name.empty()) errors::raise(errors::code::bad_file_name_or_number);
  std::string_view path = name;
  if (path.size() >= 2 && is_letter(path[0]) && path[1] == ':') path.remove_prefix(2);
  const bool absolute = !path.empty() && is_separator(path.front());

  // Split into components, each checked as it is split: a directory that a later ".." cancels
  // must be a good name too. A relative name keeps a leading "..": it climbs out of the
  // current directory, which is the host's business.
  std::vector<std::string> components;
  std::size_t leading_parents = 0;
  std::size_t start = 0;
  while (start <= path.size()) {
    std::size_t end = start;
    while (end < path.size() && !is_separator(path[end])) ++end;
    const std::string_view component = path.substr(start, end - start);
    start = end + 1;
    if (component.empty() || component == ".") continue;
    if (component == "..") {
      if (!components.empty()) {
        components.pop_back();
      } else if (absolute) {
        bad_name();
      } else {
        ++leading_parents;
      }
    } else {
      check_component(component);
      components.emplace_back(component);
    }
  }
  if (components.empty()) bad_name();  // a drive, a root or a directory alone names no file

  QualifiedName qualified;
  if (absolute) qualified.text.push_back('/');
  for (std::size_t i = 0; i < leading_parents; ++i) qualified.text.append({'.', '.', '/'});
  for (std::size_t i = 0; i < components.size(); ++i) {
    qualified.text += platform::upper_case(components[i]);
    if (i + 1 < components.size()) qualified.text += '/';
  }
  const std::size_t completed_length = qualified.text.size() + (absolute ? 2 : 3);
  if (completed_length > longest_completed_name) bad_name();
  return qualified;
}

}  // namespace korvalto::files
