/*
 * Serves a borrowed byte span as a readable file, with reads and tail skips moving one shared
 * position.
 */
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>

#include "platform/host_files.h"

namespace korvalto::fuzz {

// An input's bytes as a file on the host.
class BytesFile : public platform::ReadableFile {
 public:
  explicit BytesFile(std::span<const std::uint8_t> bytes) : bytes_(bytes) {}

  std::size_t read(std::span<std::byte> buffer) override {
    // position_ never passes the size, so the subtraction cannot wrap; at the end the count is 0.
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    if (count > 0) std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::uint64_t skip_to_last(std::uint64_t count) override {
    if (bytes_.size() <= count) return 0;
    // Of 10 bytes, a count of 4 gives offset 6; the cast loses nothing, as count is below the size
    // here.
    position_ = bytes_.size() - static_cast<std::size_t>(count);
    return position_;
  }
  std::optional<platform::FileIdentity> identity() const override { return std::nullopt; }

 private:
  // Not owned: the bytes must outlive this object.
  std::span<const std::uint8_t> bytes_;
  std::size_t position_ = 0;
};

}  // namespace korvalto::fuzz
