#include "platform/code_page_437.h"

#include <array>
#include <unordered_map>

namespace korvalto::platform {
namespace {

// The glyph of every code as UTF-8, indexed by code, sixteen codes a line. Code 0 shows as a
// space; code 255 is the no-break space.
// clang-format off
constexpr std::array<std::string_view, 256> code_page_437_glyphs = {
    " ", "☺", "☻", "♥", "♦", "♣", "♠", "•", "◘", "○", "◙", "♂", "♀", "♪", "♫", "☼",
    "►", "◄", "↕", "‼", "¶", "§", "▬", "↨", "↑", "↓", "→", "←", "∟", "↔", "▲", "▼",
    " ", "!", "\"", "#", "$", "%", "&", "'", "(", ")", "*", "+", ",", "-", ".", "/",
    "0", "1", "2", "3", "4", "5", "6", "7", "8", "9", ":", ";", "<", "=", ">", "?",
    "@", "A", "B", "C", "D", "E", "F", "G", "H", "I", "J", "K", "L", "M", "N", "O",
    "P", "Q", "R", "S", "T", "U", "V", "W", "X", "Y", "Z", "[", "\\", "]", "^", "_",
    "`", "a", "b", "c", "d", "e", "f", "g", "h", "i", "j", "k", "l", "m", "n", "o",
    "p", "q", "r", "s", "t", "u", "v", "w", "x", "y", "z", "{", "|", "}", "~", "⌂",
    "Ç", "ü", "é", "â", "ä", "à", "å", "ç", "ê", "ë", "è", "ï", "î", "ì", "Ä", "Å",
    "É", "æ", "Æ", "ô", "ö", "ò", "û", "ù", "ÿ", "Ö", "Ü", "¢", "£", "¥", "₧", "ƒ",
    "á", "í", "ó", "ú", "ñ", "Ñ", "ª", "º", "¿", "⌐", "¬", "½", "¼", "¡", "«", "»",
    "░", "▒", "▓", "│", "┤", "╡", "╢", "╖", "╕", "╣", "║", "╗", "╝", "╜", "╛", "┐",
    "└", "┴", "┬", "├", "─", "┼", "╞", "╟", "╚", "╔", "╩", "╦", "╠", "═", "╬", "╧",
    "╨", "╤", "╥", "╙", "╘", "╒", "╓", "╫", "╪", "┘", "┌", "█", "▄", "▌", "▐", "▀",
    "α", "ß", "Γ", "π", "Σ", "σ", "µ", "τ", "Φ", "Θ", "Ω", "δ", "∞", "φ", "ε", "∩",
    "≡", "±", "≥", "≤", "⌠", "⌡", "÷", "≈", "°", "∙", "·", "√", "ⁿ", "²", "■", "\u00A0",
};
// clang-format on

// The one code point of a glyph of the table (each glyph is a single well-formed character).
char32_t decode_single(std::string_view utf8) {
  const auto lead = static_cast<unsigned char>(utf8[0]);
  if (lead < 0x80) return lead;
  const int length = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : 2;
  char32_t value = lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    value = (value << 6) | (static_cast<unsigned char>(utf8[static_cast<std::size_t>(i)]) & 0x3F);
  }
  return value;
}

bool is_control(char32_t character) {
  return character < 32 || character == 127;
}

const std::unordered_map<char32_t, std::uint8_t>& codes_by_glyph() {
  static const auto map = [] {
    std::unordered_map<char32_t, std::uint8_t> codes;
    // Code 0 shares the space's glyph; the space stands for itself.
    for (int code = 1; code < 256; ++code) {
      codes.emplace(decode_single(code_page_437_glyphs[static_cast<std::size_t>(code)]),
                    static_cast<std::uint8_t>(code));
    }
    return codes;
  }();
  return map;
}

}  // namespace

std::string_view glyph_utf8(std::uint8_t code) {
  return code_page_437_glyphs[code];
}

char ascii_stand_in(std::uint8_t code) {
  if (code >= 32 && code <= 126) return static_cast<char>(code);
  if (code == 0 || code == 255) return ' ';  // their glyphs are blank
  if (code == 179 || code == 186) return '|';
  if (code == 196 || code == 205) return '-';
  if (code >= 180 && code <= 218) return '+';  // corners, tees and crossings of the box set
  return '?';
}

std::optional<std::uint8_t> from_unicode(char32_t character) {
  if (is_control(character)) return std::nullopt;
  if (character < 127) return static_cast<std::uint8_t>(character);
  const auto& codes = codes_by_glyph();
  const auto found = codes.find(character);
  if (found == codes.end()) return std::nullopt;
  return found->second;
}

}  // namespace korvalto::platform
