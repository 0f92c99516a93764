/*
 * Tells blank lines from lines that hold something, one byte at a time, with the count of blanks
 * held since a line's first tab as the only state.
 */
#include "files/weight_list.h"

#include "files/item_bytes.h"
#include "files/item_scanner.h"

namespace korvalto::files {

using namespace item_bytes;

BlankLines::Byte BlankLines::take(std::uint8_t byte) {
  if (is_line_end(byte)) {
    held_ = 0;
    return Byte::passed;
  }
  if (held_ == 0) {
    if (byte == space || is_dropped(byte)) return Byte::passed;
    if (byte != tab) return Byte::line_holds_something;
    // Spaces before the tab are not counted: two spaces, a tab and a space leave `held_` at 2.
    held_ = 1;
    return Byte::held;
  }
  if (!is_blank_line_byte(byte) || held_ == longest_item) return Byte::line_holds_something;
  if (is_dropped(byte)) return Byte::dropped;
  ++held_;
  return Byte::held;
}

bool is_blank_line(std::string_view line) {
  BlankLines blank_lines;
  for (const char c : line) {
    if (blank_lines.take(static_cast<std::uint8_t>(c)) == BlankLines::Byte::line_holds_something) {
      return false;
    }
  }
  return true;
}

}  // namespace korvalto::files
