#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace korvalto::files {

// Where the text of a diary file starts and ends, for every reader of the files alike.

// The length of the UTF-8 byte-order mark, which some Linux editors put at the start of a file
// they save, and which is no part of its text: the fewest first bytes of a file that tell it.
inline constexpr std::size_t byte_order_mark_size = 3;

// byte_order_mark_size when `first_block`, the first bytes read of a file, starts with the
// mark, else 0. A first block of fewer bytes holds no mark.
std::size_t byte_order_mark_length(std::span<const std::uint8_t> first_block);

// How many of `bytes` come before the logical end of the file, the first byte 26 (Ctrl-Z):
// all of them where there is none.
std::size_t length_before_end_of_file_byte(std::span<const std::uint8_t> bytes);

}  // namespace korvalto::files
