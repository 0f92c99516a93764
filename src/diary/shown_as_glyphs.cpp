#include "diary/shown_as_glyphs.h"

#include <cstdint>

#include "files/utf8_items.h"
#include "platform/code_page_437.h"

namespace korvalto::diary {

std::string shown_as_glyphs(std::string_view text, bool utf8) {
  std::string shown;
  for (const char c : files::code_page_437_item(text)) {
    // Where char is signed, codes from 128 up are negative: the cast gives 233, not -23.
    const auto code = static_cast<std::uint8_t>(c);
    if (utf8) {
      shown += platform::glyph_utf8(code);
    } else {
      shown += platform::ascii_stand_in(code);
    }
  }
  return shown;
}

}  // namespace korvalto::diary
