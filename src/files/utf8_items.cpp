/*
 * Decides whether a text item is UTF-8 and, if so, turns it into code page 437. The item is
 * decoded whole before anything is converted, so one malformed sequence leaves all its bytes as
 * they were.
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
    char32_t character = 0;
    const std::size_t length = utf8_character(text.substr(at), character);
    if (length == 0) return std::nullopt;
    decoded.characters.push_back(character);
    decoded.multi_byte = decoded.multi_byte || length > 1;
    at += length;
  }
  return decoded;
}

char code_of(char32_t character) {
  const std::optional<std::uint8_t> code = platform::from_unicode(character);
  if (!code || *code < 32 || *code == 127) return unknown_character;
  return static_cast<char>(*code);
}

}  // namespace

// `character` is written before the sequence is proven, so its value counts only when the result
// is not 0.
std::size_t utf8_character(std::string_view text, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  if (text.empty()) return 0;
  if (byte(0) < 0x80) {
    character = byte(0);
    return 1;
  }
  std::size_t length = 0;
  char32_t least = 0;  // the smallest value its length may carry: no overlong forms
  // C0 and C1 could start only overlong forms, and 80 to BF only continue a character, so they all
  // end at the 0 below.
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF) {
    length = 2, least = 0x80, character = byte(0) & 0x1Fu;
  } else if (byte(0) >= 0xE0 && byte(0) <= 0xEF) {
    length = 3, least = 0x800, character = byte(0) & 0x0Fu;
  } else if (byte(0) >= 0xF0 && byte(0) <= 0xF4) {
    length = 4, least = 0x10000, character = byte(0) & 0x07u;
  } else {
    return 0;
  }
  // Must come before the loop, which indexes `text` without a check of its own.
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    // Each continuation byte adds six bits: C3 A9 gives 3, then 3 x 40h + 29h = E9h.
    character = (character << 6) | (byte(i) & 0x3Fu);
  }
  // E0 80 80 comes out as 0, below 800h, and F4 90 80 80 as 110000h, so both are refused here
  // although their bytes have the right shape.
  if (character < least || character > 0x10FFFF) return 0;
  if (character >= 0xD800 && character <= 0xDFFF) return 0;
  return length;
}

std::string code_page_437_item(std::string_view item) {
  const std::optional<Utf8Text> decoded = decode_utf8(item);
  // Plain ASCII decodes too but is returned untouched, control bytes included; in an item taken as
  // UTF-8, code_of() makes those "?".
  if (!decoded || !decoded->multi_byte) return std::string(item);
  std::string text;
  for (char32_t character : decoded->characters) text += code_of(character);
  return text;
}

}  // namespace korvalto::files
