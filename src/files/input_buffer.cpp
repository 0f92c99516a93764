/*
 * Hands out a host file's text from one transfer buffer, refilled block by block. Both next() and
 * at_end() go through bytes_ahead(), which reads a block only when the last is used up; consume()
 * then moves past what was taken. Bytes put back come before the buffer's.
 */
#include "files/input_buffer.h"

#include <algorithm>
#include <utility>

#include "files/host_answer_codes.h"
#include "files/text_bounds.h"

namespace korvalto::files {

InputBuffer::InputBuffer(std::unique_ptr<platform::ReadableFile> file, std::size_t block_size)
    : file_(std::move(file)),
      buffer_(std::max(block_size, byte_order_mark_size)),
      block_size_(block_size) {}

std::span<const std::uint8_t> InputBuffer::bytes_ahead() {
  if (!put_back_.empty()) {
    return {reinterpret_cast<const std::uint8_t*>(&put_back_.back()), 1};
  }
  // A first block that holds only the byte-order mark leaves no text, so one read may not be
  // enough.
  while (more_data_ && position_ == text_held_) {
    if (text_held_ < held_) {  // a byte 26: it stays in the buffer, unread
      more_data_ = false;
    } else {
      read_block();
    }
  }
  if (!more_data_) return {};
  return {reinterpret_cast<const std::uint8_t*>(buffer_.data()) + position_,
          text_held_ - position_};
}

void InputBuffer::read_block() {
  try {
    // held_ changes only once the read returns, so after a failure position_ still equals
    // text_held_ and the next call asks the host again.
    held_ = file_->read(first_block_ ? std::span(buffer_) : std::span(buffer_).first(block_size_));
  } catch (const platform::HostError& failure) {
    raise_for(FileOperation::read_block, failure.answer());
  }
  const std::span<const std::uint8_t> block(reinterpret_cast<const std::uint8_t*>(buffer_.data()),
                                            held_);
  position_ = 0;
  text_held_ = 0;
  if (held_ == 0) {
    more_data_ = false;
    return;
  }
  if (first_block_) {
    first_block_ = false;
    position_ = byte_order_mark_length(block);
  }
  // Counted from the buffer's start: a 3-byte mark and 5 bytes of text before a byte 26 give 8.
  text_held_ = position_ + length_before_end_of_file_byte(block.subspan(position_));
}

void InputBuffer::consume(std::size_t count) {
  if (count == 0) return;
  if (!put_back_.empty()) {
    put_back_.pop_back();
    return;
  }
  position_ += count;
}

std::optional<std::uint8_t> InputBuffer::next() {
  const std::span<const std::uint8_t> ahead = bytes_ahead();
  if (ahead.empty()) return std::nullopt;
  const std::uint8_t byte = ahead.front();
  consume(1);
  return byte;
}

void InputBuffer::put_back(std::uint8_t byte) {
  put_back_ += static_cast<char>(byte);
}

bool InputBuffer::at_end() {
  return bytes_ahead().empty();
}

}  // namespace korvalto::files
