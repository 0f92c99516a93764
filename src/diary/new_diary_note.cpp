#include "diary/new_diary_note.h"

#include "files/terminal_safe_text.h"

namespace korvalto::diary {
namespace {

// `directory` with the home directory at its start written "~", as a shell shows it. A home
// of "/" alone, or none, shortens nothing.
std::string shortened(std::string_view directory, std::string_view home) {
  while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
  if (home.size() <= 1 || !directory.starts_with(home)) return std::string(directory);
  const std::string_view rest = directory.substr(home.size());
  if (!rest.empty() && !rest.starts_with('/')) return std::string(directory);
  // Appended, not "~" + std::string(rest): g++ 12 at -O3 takes that insertion of a literal
  // before a temporary string for an overlapping copy (-Wrestrict, a false positive).
  std::string shown = "~";
  shown += rest;
  return shown;
}

}  // namespace

std::string new_diary_note(const std::optional<std::string>& directory,
                           const std::optional<std::string>& home, bool utf8) {
  const std::string place =
      directory ? files::shown_as_glyphs(shortened(*directory, home.value_or("")), utf8)
                : "this directory";
  return "korvalto: a new diary in " + place +
         "\n"
         "korvalto: the first weigh-in is tomorrow. See korvalto --help.\n";
}

}  // namespace korvalto::diary
