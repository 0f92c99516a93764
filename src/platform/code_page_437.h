#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace korvalto::platform {

// Code page 437, the diary's character set, against Unicode.

// The glyph of `code` as UTF-8: box drawing, the glyphs of codes 0 to 31 and 127 (0 shows as a
// space), 128 to 255. Never a control byte.
std::string_view glyph_utf8(std::uint8_t code);
// A plain ASCII stand-in for terminals whose character set is not UTF-8: the code itself for
// 32 to 126, "+", "-" and "|" for the frame characters, "?" otherwise.
char ascii_stand_in(std::uint8_t code);
// The code whose glyph is `character`, if any. ASCII 32 to 126 map to themselves; a control
// character (below 32 or 127) has no glyph form and gives nothing.
std::optional<std::uint8_t> from_unicode(char32_t character);

}  // namespace korvalto::platform
