#pragma once

#include <cstdint>

namespace korvalto::files::item_bytes {

// The bytes that shape the lines and items of the diary's files, and the rules on them that
// every reader of the files shares: the item scanner, the channel's skipping of blank lines and
// the first run's reading of an old history.

inline constexpr std::uint8_t space = ' ';
inline constexpr std::uint8_t tab = '\t';
inline constexpr std::uint8_t line_feed = '\n';
inline constexpr std::uint8_t carriage_return = '\r';

constexpr bool is_line_end(std::uint8_t byte) {
  return byte == carriage_return || byte == line_feed;
}

// A space or a tab: what stands around a number on its line.
constexpr bool is_blank(std::uint8_t byte) {
  return byte == space || byte == tab;
}

// A byte 0, which the item syntax drops from every item. Files padded with them, or saved as
// UTF-16 (one beside every character), hold them around their lines as well.
constexpr bool is_dropped(std::uint8_t byte) {
  return byte == 0;
}

// What a blank line holds besides its line end: blanks and bytes 0. In the history's weight
// list such a line is no weight (weight_list.h).
constexpr bool is_blank_line_byte(std::uint8_t byte) {
  return is_blank(byte) || is_dropped(byte);
}

// The byte that, directly after the line end byte `line_end`, belongs to the same line end: a
// carriage return and a line feed in either order are one line end, so files edited on Linux
// read by their lines.
constexpr std::uint8_t line_end_partner(std::uint8_t line_end) {
  return line_end == carriage_return ? line_feed : carriage_return;
}

}  // namespace korvalto::files::item_bytes
