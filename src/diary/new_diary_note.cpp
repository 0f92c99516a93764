#include "diary/new_diary_note.h"

#include <cstdint>

#include "files/utf8_items.h"
#include "platform/code_page_437.h"

namespace korvalto::diary {
namespace {

// `directory` with the home directory at its start written "~", as a shell shows it. A home
// of "/" alone, or none, shortens nothing.
std::string shortened(std::string_view directory, std::string_view home) {
  while (home.size() > 1 && home.ends_with('/')) home.remove_suffix(1);
  if (home.size() <= 1 || !directory.starts_with(home)) return std::string(directory);
  const std::string_view rest = directory.substr(home.size());
  if (!rest.empty() && !rest.starts_with('/')) return std::string(directory);
  return "~" + std::string(rest);
}

// The name's characters as the screen shows them: read as a name item of the diary's files
// (UTF-8 where it is, otherwise code page 437), each character then by its glyph.
std::string as_glyphs(std::string_view name, bool utf8) {
  std::string shown;
  for (const char code : files::code_page_437_item(name)) {
    const auto byte = static_cast<std::uint8_t>(code);
    if (utf8) {
      shown += platform::glyph_utf8(byte);
    } else {
      shown += platform::ascii_stand_in(byte);
    }
  }
  return shown;
}

}  // namespace

std::string new_diary_note(const std::optional<std::string>& directory,
                           const std::optional<std::string>& home, bool utf8) {
  const std::string place =
      directory ? as_glyphs(shortened(*directory, home.value_or("")), utf8) : "this directory";
  return "korvalto: a new diary in " + place +
         "; the first weigh-in is tomorrow. See korvalto --help.\n";
}

}  // namespace korvalto::diary
