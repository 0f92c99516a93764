/*
 * Checks the conversions between code page 437 and Unicode in both directions, and the replacement
 * of its codes by plain ASCII. Chosen codes are compared with literal glyphs, and loops over the
 * whole code range then check the form of the glyphs and the way back.
 */
#include "platform/code_page_437.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalto::platform {
namespace {

// The code points of a UTF-8 text; the glyphs are well formed by construction.
std::u32string code_points(std::string_view utf8) {
  std::u32string result;
  for (std::size_t at = 0; at < utf8.size();) {
    const auto lead = static_cast<unsigned char>(utf8[at]);
    const std::size_t length = lead < 0x80 ? 1 : lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
    // The shift leaves just the payload bits of the lead byte: 0x0F for three bytes. For E2 98 BA
    // that gives 2, then 0x98, then 0x263A.
    char32_t value = length == 1 ? lead : lead & (0x7F >> length);
    for (std::size_t i = 1; i < length; ++i) {
      value = (value << 6) | (static_cast<unsigned char>(utf8[at + i]) & 0x3F);
    }
    result += value;
    at += length;
  }
  return result;
}

TEST(CodePage437, GlyphsOfTheCodes) {
  const struct {
    int code;
    std::string_view glyph;
  } cases[] = {
      {0, " "},   {1, "☺"},   {7, "•"},   {8, "◘"},   {13, "♪"},  {21, "§"},  {26, "→"},
      {27, "←"},  {31, "▼"},  {32, " "},  {65, "A"},  {126, "~"}, {127, "⌂"}, {128, "Ç"},
      {155, "¢"}, {157, "¥"}, {176, "░"}, {186, "║"}, {187, "╗"}, {188, "╝"}, {200, "╚"},
      {201, "╔"}, {205, "═"}, {219, "█"}, {224, "α"}, {227, "π"}, {254, "■"}, {255, "\u00A0"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(glyph_utf8(static_cast<std::uint8_t>(c.code)), c.glyph) << c.code;
  }
}

TEST(CodePage437, EveryGlyphIsOnePrintableCharacter) {
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  for (int code = 0; code < 256; ++code) {
    const std::u32string glyph = code_points(glyph_utf8(static_cast<std::uint8_t>(code)));
    ASSERT_EQ(glyph.size(), 1u) << code;
    EXPECT_GE(glyph[0], U' ') << code;
    EXPECT_FALSE(glyph[0] >= 0x7F && glyph[0] <= 0x9F) << code;  // neither DEL nor C1
  }
}

TEST(CodePage437, EveryGlyphLeadsBackToItsCode) {
  // Starts at 1 because code 0 shows a space, which leads back to 32. Passing for the rest means
  // that no two of them share a glyph.
  for (int code = 1; code < 256; ++code) {
    const std::u32string glyph = code_points(glyph_utf8(static_cast<std::uint8_t>(code)));
    EXPECT_EQ(from_unicode(glyph[0]), code) << code;
  }
}

TEST(CodePage437, CharactersWithoutAGlyphForm) {
  // Control characters get no code even where their number has a glyph, as 0x7F does; 0x9B is not
  // taken for code 155 either.
  for (char32_t character : {U'\0', U'\x1b', U'\r', U'\x7f', U'€', U'я', U'\x9b'}) {
    EXPECT_EQ(from_unicode(character), std::nullopt) << static_cast<int>(character);
  }
  EXPECT_EQ(from_unicode(U' '), 32);
}

TEST(CodePage437, AsciiStandIns) {
  const struct {
    int code;
    // Box corners and crossings become '+', their lines '|' or '-', and other glyphs outside ASCII
    // '?', except the blanks 0 and 255.
    char stand_in;
  } cases[] = {
      {65, 'A'},  {32, ' '},  {126, '~'}, {0, ' '},   {255, ' '}, {201, '+'}, {187, '+'},
      {200, '+'}, {188, '+'}, {186, '|'}, {179, '|'}, {205, '-'}, {196, '-'}, {197, '+'},
      {27, '?'},  {1, '?'},   {127, '?'}, {155, '?'}, {219, '?'}, {224, '?'},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ascii_stand_in(static_cast<std::uint8_t>(c.code)), c.stand_in) << c.code;
  }
}

}  // namespace
}  // namespace korvalto::platform
