#include "files/file_start_items.h"

#include <algorithm>

#include "files/item_bytes.h"
#include "files/text_bounds.h"

namespace korvalto::files {

FileStartItems::FileStartItems(std::span<const std::uint8_t> bytes, bool whole)
    : rest_(bytes), whole_(whole) {
  if (!whole_ && rest_.size() < byte_order_mark_size) rest_ = {};
  rest_ = rest_.subspan(byte_order_mark_length(rest_));
  const std::size_t text_length = length_before_end_of_file_byte(rest_);
  if (text_length < rest_.size()) {
    rest_ = rest_.first(text_length);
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
  using namespace item_bytes;
  if (lost_) return std::nullopt;
  // Where the bytes at hand run out: the end of the file, or nothing known.
  const std::optional<bool> at_the_last_byte =
      whole_ ? std::optional<bool>(true) : std::optional<bool>();
  std::size_t at = 0;
  for (;;) {
    // Spaces at a line's start are skipped by every read of an item as well, and bytes 0
    // there dropped as an item's own are.
    while (at < rest_.size() && (rest_[at] == space || is_dropped(rest_[at]))) ++at;
    if (at == rest_.size()) return at_the_last_byte;
    // A line end's partner that follows is a line end of its own here, passed over as well.
    if (is_line_end(rest_[at])) {
      rest_ = rest_.subspan(at + 1);
      at = 0;
      continue;
    }
    if (rest_[at] != tab) return false;
    // A line that starts with a tab is blank where only blanks and bytes 0 follow up to its
    // end, no more blanks than an item may hold (the tab counted); otherwise it is read as it
    // stands.
    std::size_t blank_end = at + 1;
    std::size_t blanks = 1;
    while (blank_end < rest_.size() && is_blank_line_byte(rest_[blank_end]) &&
           blanks < longest_item) {
      if (!is_dropped(rest_[blank_end])) ++blanks;
      ++blank_end;
    }
    if (blank_end == rest_.size()) return at_the_last_byte;
    if (!is_line_end(rest_[blank_end])) return false;
    rest_ = rest_.subspan(blank_end + 1);
    at = 0;
  }
}

}  // namespace korvalto::files
