#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/host_files.h"

namespace korvalto::files {

// The reading side of an input channel: the transfer buffer over the host file, the read
// position, the bytes put back, and the more-data flag. The host is asked for one block at a
// time; a block of 0 bytes or a byte 26 (Ctrl-Z) is the logical end of the file, after which
// every read finds the end at once. A UTF-8 byte-order mark that starts the file marks how a
// Linux editor saved it and is not part of its text: the first block is read with room for it
// however small the blocks are.
class InputBuffer {
 public:
  InputBuffer(std::unique_ptr<platform::ReadableFile> file, std::size_t block_size);

  // The bytes at hand from the read position on, up to the logical end: a byte put back, or
  // the rest of the transfer buffer, the next block read where it is used up. Empty at the
  // logical end. A host read failure raises 70, 75 or 57; the channel stays as it was.
  std::span<const std::uint8_t> bytes_ahead();
  // Takes the first `count` of the bytes that bytes_ahead() gave last.
  void consume(std::size_t count);

  // The next byte, or nothing at the logical end. Raises as bytes_ahead() does.
  std::optional<std::uint8_t> next();
  // Hands `byte` to the next call of next(). Bytes put back one after another come back in the
  // reverse order, the last one first.
  void put_back(std::uint8_t byte);
  // True exactly when next() would meet the logical end; consumes nothing.
  bool at_end();
  // The identity of the host file being read.
  std::optional<platform::FileIdentity> identity() const { return file_->identity(); }

 private:
  void read_block();

  std::unique_ptr<platform::ReadableFile> file_;
  std::vector<std::byte> buffer_;
  std::size_t block_size_;
  std::size_t held_ = 0;       // bytes of the buffer filled by the last block
  std::size_t text_held_ = 0;  // of them, the bytes before a byte 26
  std::size_t position_ = 0;   // read position in the buffer
  std::string put_back_;       // the next byte at its end
  bool more_data_ = true;
  bool first_block_ = true;
};

}  // namespace korvalto::files
