/*
 * Scans terminal output from front to back and lists, with its byte offset, each control or
 * malformed byte that the renderer's own sequences do not account for. An escape sequence is first
 * cut out whole, then looked up among the fixed texts and colour renditions, or parsed for its
 * numbers and built again for comparison. Other bytes are sorted into control characters, ASCII
 * and UTF-8. An empty result means that nothing foreign was found.
 */
#include "e2e/terminal_bytes.h"

#include <cstdint>
#include <cstdio>
#include <optional>
#include <set>

#include "platform/terminal/sgr_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace korvalto::e2e {
namespace {

namespace sequences = platform::terminal::sequences;

constexpr unsigned char escape = 0x1B;
constexpr unsigned char bell = 0x07;
constexpr unsigned char string_terminator_final = '\\';

// Two digits a byte with spaces between: ESC [ H becomes "1B 5B 48".
std::string hexadecimal(std::string_view bytes) {
  std::string text;
  for (const char byte : bytes) {
    char digits[4];
    std::snprintf(digits, sizeof digits, "%02X ", static_cast<unsigned char>(byte));
    text += digits;
  }
  if (!text.empty()) text.pop_back();
  return text;
}

bool in(unsigned char byte, unsigned char low, unsigned char high) {
  return byte >= low && byte <= high;
}

// The escape sequence that starts at `at` (an ESC), as ECMA-48 delimits it: a control sequence
// (CSI) up to its final byte, a control string (OSC, DCS, SOS, PM, APC) up to its terminator
// (BEL or ST) or the end of the output, any other escape up to its final byte.
std::string_view escape_sequence(std::string_view output, std::size_t at) {
  std::size_t end = at + 1;
  const auto byte = [&](std::size_t i) { return static_cast<unsigned char>(output[i]); };
  if (end >= output.size()) return output.substr(at, 1);
  const unsigned char kind = byte(end++);
  if (kind == '[') {
    while (end < output.size() && in(byte(end), 0x30, 0x3F)) ++end;
    while (end < output.size() && in(byte(end), 0x20, 0x2F)) ++end;
    // A byte that fits none of the three ranges ends the sequence without joining it, so the
    // caller examines that byte by itself.
    if (end < output.size() && in(byte(end), 0x40, 0x7E)) ++end;
    return output.substr(at, end - at);
  }
  if (kind == ']' || kind == 'P' || kind == 'X' || kind == '^' || kind == '_') {
    while (end < output.size()) {
      if (byte(end) == bell) return output.substr(at, end + 1 - at);
      if (byte(end) == escape && end + 1 < output.size() &&
          byte(end + 1) == string_terminator_final) {
        return output.substr(at, end + 2 - at);
      }
      ++end;
    }
    // Without a terminator the string swallows the rest of the output, which is then reported as
    // one sequence.
    return output.substr(at);
  }
  // Back to the byte after ESC, since it may itself be an intermediate or the final byte: ESC ( B
  // is three bytes, ESC 7 is two.
  end = at + 1;
  while (end < output.size() && in(byte(end), 0x20, 0x2F)) ++end;
  if (end < output.size() && in(byte(end), 0x30, 0x7E)) ++end;
  return output.substr(at, end - at);
}

// Every escape sequence the fixed texts of the renderer hold, each on its own.
std::set<std::string, std::less<>> fixed_sequences() {
  std::set<std::string, std::less<>> found;
  for (const std::string_view text :
       {sequences::hide_cursor, sequences::show_cursor, sequences::cursor_blinking_block,
        sequences::cursor_blinking_bar, sequences::reset_scroll_region, sequences::erase_display,
        sequences::cursor_position_request, sequences::restore_terminal}) {
    for (std::size_t at = text.find('\x1b'); at != std::string_view::npos;
         at = text.find('\x1b', at + 1)) {
      found.emplace(escape_sequence(text, at));
    }
  }
  found.insert(sequences::rendition("0"));
  // An attribute is one byte, so 256 rounds cover every rendition it can ask for; the set drops
  // duplicates.
  for (int attribute = 0; attribute < 256; ++attribute) {
    found.insert(sequences::rendition(
        platform::terminal::sgr_parameters(static_cast<std::uint8_t>(attribute))));
  }
  return found;
}

// The two numbers of CSI n;m followed by `final`, when `sequence` is exactly that.
std::optional<std::pair<int, int>> two_numbers(std::string_view sequence, char final) {
  int first = 0;
  int second = 0;
  int length = 0;
  const std::string text(sequence);
  // Index 7 is the question mark, replaced by the wanted final byte. sscanf returns 2 even when
  // that byte does not match, but then %n is never reached and length stays 0, which fails the
  // size check; text after the final byte fails it too.
  char format[] = "\x1b[%d;%d?%n";
  format[7] = final;
  if (std::sscanf(text.c_str(), format, &first, &second, &length) != 2 ||
      static_cast<std::size_t>(length) != text.size()) {
    return std::nullopt;
  }
  return std::pair{first, second};
}

bool renderer_sends(std::string_view sequence) {
  // Built on the first call and kept, as the scan asks once for each escape sequence.
  static const std::set<std::string, std::less<>> fixed = fixed_sequences();
  if (fixed.contains(sequence)) return true;
  // Built from numbers: the same numbers must give the same bytes.
  if (const auto position = two_numbers(sequence, 'H')) {
    // sscanf also accepts leading zeros, signs and spaces, so parsing alone does not prove that
    // the renderer wrote these bytes.
    return sequences::cursor_to(position->first, position->second) == sequence;
  }
  if (const auto region = two_numbers(sequence, 'r')) {
    return sequences::scroll_region(region->first, region->second) == sequence;
  }
  return false;
}

// The length of the well-formed UTF-8 character at `at` and its value; nothing when the bytes
// there are not one.
std::optional<std::pair<std::size_t, char32_t>> utf8_character(std::string_view output,
                                                               std::size_t at) {
  const auto lead = static_cast<unsigned char>(output[at]);
  std::size_t length = 0;
  char32_t value = 0;
  // The smallest value that needs this length. E0 80 80 decodes to 0, below 0x800, and is refused
  // as overlong.
  char32_t least = 0;
  if (in(lead, 0xC2, 0xDF)) {
    length = 2;
    value = lead & 0x1Fu;
    least = 0x80;
  } else if (in(lead, 0xE0, 0xEF)) {
    length = 3;
    value = lead & 0x0Fu;
    least = 0x800;
  } else if (in(lead, 0xF0, 0xF4)) {
    length = 4;
    value = lead & 0x07u;
    least = 0x10000;
  } else {
    return std::nullopt;
  }
  // Checked before the loop reads on, so a character cut off by the end of the output counts as
  // malformed.
  if (at + length > output.size()) return std::nullopt;
  for (std::size_t i = 1; i < length; ++i) {
    const auto next = static_cast<unsigned char>(output[at + i]);
    if ((next & 0xC0u) != 0x80u) return std::nullopt;
    // Each continuation byte adds six bits: E2 94 80 goes from 0x02 to 0x94 to 0x2500.
    value = (value << 6) | (next & 0x3Fu);
  }
  if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
    return std::nullopt;
  }
  return std::pair{length, value};
}

}  // namespace

std::vector<std::string> foreign_controls(std::string_view output) {
  std::vector<std::string> foreign;
  for (std::size_t at = 0; at < output.size();) {
    const auto byte = static_cast<unsigned char>(output[at]);
    if (byte == escape) {
      const std::string_view sequence = escape_sequence(output, at);
      if (!renderer_sends(sequence)) {
        foreign.push_back("escape sequence " + hexadecimal(sequence) + " at " + std::to_string(at));
      }
      // A sequence holds at least its ESC, so the scan always moves forward.
      at += sequence.size();
    } else if (byte < 0x20 || byte == 0x7F) {
      if (byte != '\r' && byte != '\n' && byte != bell) {
        foreign.push_back("control character " + hexadecimal(output.substr(at, 1)) + " at " +
                          std::to_string(at));
      }
      ++at;
    } else if (byte < 0x80) {
      ++at;
    } else if (const auto character = utf8_character(output, at)) {
      // Only 0x80 to 0x9F can get here, encoded as C2 80 to C2 9F, hence the two bytes shown.
      if (character->second <= 0x9F) {
        foreign.push_back("C1 control character " + hexadecimal(output.substr(at, 2)) + " at " +
                          std::to_string(at));
      }
      at += character->first;
    } else {
      foreign.push_back("byte " + hexadecimal(output.substr(at, 1)) +
                        " that is no UTF-8 character at " + std::to_string(at));
      // One byte only, so that a valid character right after a bad byte is still recognised; a
      // broken character may give several entries.
      ++at;
    }
  }
  return foreign;
}

}  // namespace korvalto::e2e
