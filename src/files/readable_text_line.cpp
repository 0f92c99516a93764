#include "files/readable_text_line.h"

#include <cstdint>
#include <span>

#include "files/file_start_items.h"
#include "files/item_scanner.h"
#include "files/utf8_items.h"

namespace korvalto::files {
namespace {

constexpr char quote = '"';
// The line after the text: the text's item must end where its line does.
constexpr std::string_view next_line = "next";

std::string_view without_spaces_around(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// The value of the next text item of `items`, as a channel reads it; nothing where the read
// fails (the file ended before it: a byte 26, a quote).
std::optional<std::string> next_text_item(FileStartItems& items, std::span<char> room) {
  const FileStartItems::Item item = items.read(ItemKind::text, room);
  if (item.failure != 0) return std::nullopt;
  return code_page_437_item(text_item_value(item.text, item.quoted));
}

// Whether `line`, written as a text line, reads back as `expected`, its line end included.
bool reads_back(const std::string& line, std::string_view expected) {
  const std::string file = line + "\r\n" + std::string(next_line) + "\r\n";
  FileStartItems items(std::span(reinterpret_cast<const std::uint8_t*>(file.data()), file.size()),
                       true);
  std::string room(file.size(), '\0');
  return next_text_item(items, room) == expected && next_text_item(items, room) == next_line;
}

}  // namespace

std::optional<std::string> readable_text_line(std::string_view text) {
  const std::string_view bare = without_spaces_around(text);
  std::string plain(text);
  if (reads_back(plain, bare)) return plain;
  std::string quoted = quote + std::string(bare) + quote;
  if (reads_back(quoted, bare)) return quoted;
  return std::nullopt;
}

UnreadableText unreadable_reason(std::string_view text) {
  const std::string_view bare = without_spaces_around(text);
  if (bare.find('\x1a') != std::string_view::npos) return UnreadableText::end_of_file_byte;
  if (bare.starts_with(quote)) return UnreadableText::quote_at_start;
  if (bare.find(quote) != std::string_view::npos && bare.find(',') != std::string_view::npos) {
    return UnreadableText::quote_and_comma;
  }
  return UnreadableText::misread_characters;
}

}  // namespace korvalto::files
