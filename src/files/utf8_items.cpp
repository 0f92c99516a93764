/*
 * Converts a text item to code page 437 if it decodes as UTF-8, and otherwise returns its bytes
 * unchanged. The whole item is decoded before any character is converted, so one malformed
 * sequence leaves all of it as it was.
 */
#include "files/utf8_items.h"

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/code_page_437.h"

namespace korvalto::files {
namespace {

constexpr char unknown_character = '?';

struct Utf8Text {
  std::vector<char32_t> characters;
  bool multi_byte = false;  // some character took more than one byte
};

// The characters of `text` when it is well-formed UTF-8; nothing otherwise.
std::optional<Utf8Text> decode_utf8(std::string_view text) {
  Utf8Text decoded;
  for (std::size_t at = 0; at < text.size();) {
    const auto lead = static_cast<std::uint8_t>(text[at]);
    int continuation = 0;
    char32_t least = 0;  // the smallest value its length may carry: no overlong forms
    char32_t value = 0;
    if (lead < 0x80) {
      value = lead;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      continuation = 1;
      least = 0x80;
      value = lead & 0x1Fu;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      continuation = 2;
      least = 0x800;
      value = lead & 0x0Fu;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      continuation = 3;
      least = 0x10000;
      value = lead & 0x07u;
    } else {
      return std::nullopt;
    }
    // A sequence cut off by the end of the text is refused here, which also keeps the reads below
    // in bounds.
    if (text.size() - at <= static_cast<std::size_t>(continuation)) return std::nullopt;
    for (int i = 1; i <= continuation; ++i) {
      const auto next = static_cast<std::uint8_t>(text[at + static_cast<std::size_t>(i)]);
      if ((next & 0xC0u) != 0x80u) return std::nullopt;
      // Each byte adds six bits: C3 A9 gives 3, then 0xC0 + 0x29 = 0xE9.
      value = (value << 6) | (next & 0x3Fu);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
      return std::nullopt;
    }
    decoded.characters.push_back(value);
    decoded.multi_byte = decoded.multi_byte || continuation > 0;
    at += static_cast<std::size_t>(continuation) + 1;
  }
  return decoded;
}

char code_of(char32_t character) {
  const std::optional<std::uint8_t> code = platform::from_unicode(character);
  if (!code || *code < 32 || *code == 127) return unknown_character;
  return static_cast<char>(*code);
}

}  // namespace

std::string code_page_437_item(std::string_view item) {
  const std::optional<Utf8Text> decoded = decode_utf8(item);
  // Plain ASCII returns here too, since code_of() would turn its control bytes, such as a tab,
  // into "?".
  if (!decoded || !decoded->multi_byte) return std::string(item);
  std::string text;
  for (char32_t character : decoded->characters) text += code_of(character);
  return text;
}

}  // namespace korvalto::files
