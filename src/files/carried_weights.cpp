#include "files/carried_weights.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <string_view>

#include "errors/raised_error.h"
#include "files/item_bytes.h"
#include "files/numeric_syntax.h"
#include "files/weight_list.h"

namespace korvalto::files {
namespace {

// Longer lines hold no weight a diary wrote; they are dropped without being kept.
constexpr std::size_t longest_weight_line = 64;
constexpr std::byte end_of_file_byte{26};

using item_bytes::is_blank;

// The weight of one line, or nothing: a blank line is no weight, for the day's reading too.
std::optional<errors::Single> weight_of(std::string_view line) {
  if (is_blank_line(line)) return std::nullopt;
  while (!line.empty() && is_blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && is_blank(line.back())) line.remove_suffix(1);
  try {
    const ScannedNumber number = scan_number(line);
    if (number.length != line.size()) return std::nullopt;
    return errors::Single(number.value);
  } catch (const errors::RaisedError&) {
    return std::nullopt;  // beyond a single, or a type mark that does not fit
  }
}

// Collects the lines of a file one by one, keeping the latest weights.
class WeightLines {
 public:
  void take(std::span<const std::byte> bytes) {
    for (const std::byte byte : bytes) {
      if (item_bytes::is_line_end(static_cast<std::uint8_t>(byte))) {
        end_line();
      } else if (item_bytes::is_dropped(static_cast<std::uint8_t>(byte))) {
        // Nothing, as for the diary's reading: "1\08\00" is 180 there too.
      } else if (line_.size() <= longest_weight_line) {
        line_ += static_cast<char>(byte);
      }
    }
  }
  void end_line() {
    if (line_number_ == 0) date_line_ = trimmed(line_);
    if (line_number_++ > 0 && line_.size() <= longest_weight_line) {
      if (const auto weight = weight_of(line_)) {
        weights_.push_back(*weight);
        if (weights_.size() > static_cast<std::size_t>(kept_weight_limit)) weights_.pop_front();
      }
    }
    line_.clear();
  }
  CarriedHistory carried() const {
    return {date_line_, std::vector<errors::Single>(weights_.begin(), weights_.end())};
  }

 private:
  static std::string trimmed(std::string_view line) {
    while (line.starts_with(' ')) line.remove_prefix(1);
    while (line.ends_with(' ')) line.remove_suffix(1);
    return std::string(line);
  }

  std::string date_line_;
  std::string line_;
  std::size_t line_number_ = 0;
  std::deque<errors::Single> weights_;
};

}  // namespace

std::optional<CarriedHistory> carried_weights(platform::HostFiles& host, const std::string& name) {
  std::unique_ptr<platform::ReadableFile> file;
  try {
    file = host.open_for_reading(name);
  } catch (const platform::HostError& failure) {
    // A file that is there but cannot be read is still an old history: it holds no weight
    // that can be carried, but it must not be written over as if there were none.
    const bool missing = failure.answer() == platform::HostAnswer::file_not_found ||
                         failure.answer() == platform::HostAnswer::path_not_found;
    if (missing) return std::nullopt;
    CarriedHistory unread;
    unread.unreadable = true;
    return unread;
  }
  WeightLines lines;
  std::array<std::byte, 512> block{};
  try {
    for (;;) {
      const std::size_t count = file->read(block);
      if (count == 0) break;
      std::span<const std::byte> bytes(block.data(), count);
      bool ended = false;
      for (std::size_t i = 0; i < count; ++i) {
        if (bytes[i] == end_of_file_byte) {
          bytes = bytes.first(i);
          ended = true;
          break;
        }
      }
      lines.take(bytes);
      if (ended) break;
    }
  } catch (const platform::HostError&) {
    // What was read stays; the rest of the file is out of reach.
  }
  lines.end_line();
  return lines.carried();
}

std::optional<CarriedHistory> carried_backup(platform::HostFiles& host, const std::string& name) {
  std::optional<CarriedHistory> backup = carried_weights(host, name);
  if (backup && backup->weights.empty() && !backup->unreadable) backup.reset();
  return backup;
}

}  // namespace korvalto::files
