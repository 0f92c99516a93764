#include "files/terminal_safe_text.h"

#include <cstdint>

#include "files/utf8_items.h"
#include "platform/code_page_437.h"

namespace korvalto::files {

std::string terminal_safe(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (first >= 0x20 && first < 0x7F) {
      shown += text.front();
      text.remove_prefix(1);
      continue;
    }
    char32_t character = 0;
    const std::size_t length = first >= 0x80 ? utf8_character(text, character) : 0;
    if (length == 0) {
      // Only one byte is dropped, so decoding starts again at the next one: E2 41 gives "?A".
      shown += '?';
      text.remove_prefix(1);
    } else {
      // The character is at least U+0080 here, so below A0 it is a C1 control: the two bytes C2 9B
      // become one "?".
      shown += character < 0xA0 ? std::string_view("?") : text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return shown;
}

std::string shown_as_glyphs(std::string_view text, bool utf8) {
  std::string shown;
  for (const char c : code_page_437_item(text)) {
    const auto code = static_cast<std::uint8_t>(c);
    if (utf8) {
      shown += platform::glyph_utf8(code);
    } else {
      shown += platform::ascii_stand_in(code);
    }
  }
  return shown;
}

}  // namespace korvalto::files
