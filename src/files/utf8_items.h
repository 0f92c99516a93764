#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalto::files {

// The length of the well-formed UTF-8 character that starts `text`, its value in `character`;
// 0 when none does (a stray byte, an overlong form, a surrogate, a value past U+10FFFF, a cut
// sequence, or no byte at all).
std::size_t utf8_character(std::string_view text, char32_t& character);

// A text item of a diary file as the diary holds it: in code page 437. The files are code page
// 437, but a Linux editor saves a name as UTF-8. An item that is well-formed UTF-8 (no overlong
// form, no surrogate, nothing beyond U+10FFFF) and holds at least one character of more than
// one byte is taken as UTF-8: each character becomes its code page 437 code, or "?" where it
// has none or where that code is a control code (0 to 31, 127), so that a name never ends a
// line or beeps by a glyph. Every other item is code page 437 as it stands, so a file of the
// DOS diary reads as it always did; a code page 437 item is misread only where every high byte
// pairs up as UTF-8 (a box-drawing character followed by an accented letter, say).
std::string code_page_437_item(std::string_view item);

}  // namespace korvalto::files
