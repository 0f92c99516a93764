#include "files/file_start_items.h"

#include <algorithm>

#include "files/text_bounds.h"
#include "files/weight_list.h"

namespace korvalto::files {

FileStartItems::FileStartItems(std::span<const std::uint8_t> bytes, bool whole)
    : rest_(bytes), whole_(whole) {
  if (!whole_ && rest_.size() < byte_order_mark_size) rest_ = {};
  rest_ = rest_.subspan(byte_order_mark_length(rest_));
  const std::size_t text_length = length_before_end_of_file_byte(rest_);
  if (text_length < rest_.size()) {
    rest_ = rest_.first(text_length);
    // Nothing after a byte 26 counts, so an item still open there ends as at the end of a whole
    // file.
    whole_ = true;
  }
}

FileStartItems::Item FileStartItems::read(ItemKind kind, std::span<char> room) {
  if (lost_) return {};
  ItemScanner scanner(kind);
  std::size_t text_length = 0;
  while (!scanner.finished()) {
    if (rest_.empty()) {
      if (whole_) scanner.end_of_file();
      break;
    }
    const ItemScanner::Step step = scanner.scan(rest_);
    // text_length never exceeds the room, so the subtraction cannot wrap: with room for 8 and 5
    // held, a run of 4 fails.
    if (step.text_length > room.size() - text_length) {
      lost_ = true;
      return {};
    }
    std::copy_n(rest_.begin() + static_cast<std::ptrdiff_t>(step.text_start), step.text_length,
                room.begin() + static_cast<std::ptrdiff_t>(text_length));
    text_length += step.text_length;
    rest_ = rest_.subspan(step.consumed);
  }
  // Unless the bytes after the item that belong to it are taken too, the next read does not
  // start where the day's would.
  lost_ = !scanner.finished() || scanner.failure() != 0;
  return {scanner.failure(), scanner.text_whole(), scanner.quoted(),
          std::string_view(room.data(), text_length)};
}

std::optional<bool> FileStartItems::end_of_weight_list() {
  if (lost_) return std::nullopt;
  BlankLines blank_lines;
  // The blanks held belong to the line that starts here; the bytes before it are passed over.
  std::size_t line_start = 0;
  for (std::size_t at = 0; at < rest_.size(); ++at) {
    switch (blank_lines.take(rest_[at])) {
      case BlankLines::Byte::passed:
        line_start = at + 1;
        break;
      case BlankLines::Byte::held:
      case BlankLines::Byte::dropped:
        break;
      case BlankLines::Byte::line_holds_something:
        rest_ = rest_.subspan(line_start);
        return false;
    }
  }
  // The bytes at hand run out: at the end of the file, or where nothing is known.
  rest_ = rest_.subspan(line_start);
  return whole_ ? std::optional<bool>(true) : std::nullopt;
}

}  // namespace korvalto::files
