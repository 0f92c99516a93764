/*
 * Finds where a file's text starts and ends by looking at its bytes alone.
 */
#include "files/text_bounds.h"

#include <algorithm>
#include <iterator>

namespace korvalto::files {
namespace {

constexpr std::uint8_t end_of_file_byte = 26;
constexpr std::uint8_t byte_order_mark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

std::size_t byte_order_mark_length(std::span<const std::uint8_t> first_block) {
  const std::size_t length = std::size(byte_order_mark);
  // The size test must come first: first(length) needs that many bytes.
  if (first_block.size() < length ||
      !std::ranges::equal(first_block.first(length), byte_order_mark)) {
    return 0;
  }
  return length;
}

std::size_t length_before_end_of_file_byte(std::span<const std::uint8_t> bytes) {
  // Without a byte 26, find() gives the end, hence the full size.
  return static_cast<std::size_t>(std::ranges::find(bytes, end_of_file_byte) - bytes.begin());
}

}  // namespace korvalto::files
