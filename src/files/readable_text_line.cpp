#include "files/readable_text_line.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <span>
#include <utility>

#include "errors/raised_error.h"
#include "files/input_buffer.h"
#include "files/item_reader.h"
#include "platform/host_files.h"

namespace korvalto::files {
namespace {

constexpr char quote = '"';
constexpr std::size_t block_size = 512;
// The line after the text: the text's item must end where its line does.
constexpr std::string_view next_line = "next";

// Bytes held in memory as a file for the item reader.
class TextFile : public platform::ReadableFile {
 public:
  explicit TextFile(std::string bytes) : bytes_(std::move(bytes)) {}

  std::size_t read(std::span<std::byte> buffer) override {
    const std::size_t count = std::min(buffer.size(), bytes_.size() - position_);
    std::memcpy(buffer.data(), bytes_.data() + position_, count);
    position_ += count;
    return count;
  }
  std::uint64_t skip_to_last(std::uint64_t count) override {
    if (bytes_.size() <= count) return 0;
    position_ = bytes_.size() - static_cast<std::size_t>(count);
    return position_;
  }
  std::optional<platform::FileIdentity> identity() const override { return std::nullopt; }

 private:
  std::string bytes_;
  std::size_t position_ = 0;
};

std::string_view without_spaces_around(std::string_view text) {
  while (text.starts_with(' ')) text.remove_prefix(1);
  while (text.ends_with(' ')) text.remove_suffix(1);
  return text;
}

// Whether `line`, written as a text line, reads back as `expected`, its line end included.
bool reads_back(const std::string& line, std::string_view expected) {
  InputBuffer input(std::make_unique<TextFile>(line + "\r\n" + std::string(next_line) + "\r\n"),
                    block_size);
  try {
    return read_text_item(input) == expected && read_text_item(input) == next_line;
  } catch (const errors::RaisedError&) {
    return false;  // the file ended before the line after the text (a byte 26, a quote)
  }
}

}  // namespace

std::optional<std::string> readable_text_line(std::string_view text) {
  const std::string_view bare = without_spaces_around(text);
  std::string plain(text);
  if (reads_back(plain, bare)) return plain;
  std::string quoted = quote + std::string(bare) + quote;
  if (reads_back(quoted, bare)) return quoted;
  return std::nullopt;
}

UnreadableText unreadable_reason(std::string_view text) {
  const std::string_view bare = without_spaces_around(text);
  if (bare.find('\x1a') != std::string_view::npos) return UnreadableText::end_of_file_byte;
  if (bare.starts_with(quote)) return UnreadableText::quote_at_start;
  if (bare.find(quote) != std::string_view::npos && bare.find(',') != std::string_view::npos) {
    return UnreadableText::quote_and_comma;
  }
  return UnreadableText::misread_characters;
}

}  // namespace korvalto::files
