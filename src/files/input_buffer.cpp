#include "files/input_buffer.h"

#include <iterator>
#include <utility>

#include "files/host_answer_codes.h"

namespace korvalto::files {

namespace {
constexpr std::uint8_t end_of_file_byte = 26;
// The UTF-8 byte-order mark that some Linux editors put at the start of a file they save.
constexpr std::uint8_t byte_order_mark[] = {0xEF, 0xBB, 0xBF};
}  // namespace

InputBuffer::InputBuffer(std::unique_ptr<platform::ReadableFile> file, std::size_t block_size)
    : file_(std::move(file)), buffer_(block_size) {}

std::optional<std::uint8_t> InputBuffer::next() {
  if (!put_back_.empty()) {
    const auto byte = static_cast<std::uint8_t>(put_back_.back());
    put_back_.pop_back();
    return byte;
  }
  if (!more_data_) return std::nullopt;
  while (position_ == held_) {
    try {
      held_ = file_->read(buffer_);
    } catch (const platform::HostError& failure) {
      raise_for(FileOperation::read_block, failure.answer());
    }
    position_ = 0;
    if (held_ == 0) {
      more_data_ = false;
      return std::nullopt;
    }
    if (first_block_) skip_byte_order_mark();
  }
  const auto byte = static_cast<std::uint8_t>(buffer_[position_]);
  if (byte == end_of_file_byte) {  // it stays in the buffer, unread
    more_data_ = false;
    return std::nullopt;
  }
  ++position_;
  return byte;
}

void InputBuffer::skip_byte_order_mark() {
  first_block_ = false;
  if (held_ < std::size(byte_order_mark)) return;
  for (std::size_t i = 0; i < std::size(byte_order_mark); ++i) {
    if (static_cast<std::uint8_t>(buffer_[i]) != byte_order_mark[i]) return;
  }
  position_ = std::size(byte_order_mark);
}

void InputBuffer::put_back(std::uint8_t byte) {
  put_back_ += static_cast<char>(byte);
}

bool InputBuffer::at_end() {
  const std::optional<std::uint8_t> byte = next();
  if (!byte) return true;
  put_back(*byte);
  return false;
}

}  // namespace korvalto::files
