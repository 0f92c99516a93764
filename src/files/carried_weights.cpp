#include "files/carried_weights.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <span>
#include <string_view>

#include "files/item_bytes.h"
#include "files/item_scanner.h"
#include "files/numeric_syntax.h"
#include "files/text_bounds.h"
#include "files/weight_list.h"

namespace korvalto::files {
namespace {

// Longer lines hold no weight a diary wrote; they are dropped without being kept.
constexpr std::size_t longest_weight_line = 64;

std::span<const std::uint8_t> bytes_of(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// The weight carried from `line`, a line of the weight list without its line end and its bytes
// 0 (carried_weights.h): the one weight the day reads from it (its first number item, then the
// end test of the weight list), where that is all the line holds.
std::optional<errors::Single> carried_weight(std::string_view line) {
  if (is_blank_line(line)) return std::nullopt;
  ItemScanner scanner(ItemKind::number);
  std::string_view after_the_item = line;
  while (!scanner.finished()) {
    if (after_the_item.empty()) {
      scanner.end_of_file();
      break;
    }
    after_the_item.remove_prefix(scanner.scan(bytes_of(after_the_item)).consumed);
  }
  if (scanner.failure() != 0 || !is_blank_line(after_the_item)) return std::nullopt;
  // The line is that item, blanks around it, and the item a number with a digit: the day's
  // weight, read by the same syntax.
  const NumberReading number = read_numeric_text(line);
  if (number.failure != 0 || !number.number.has_digit ||
      !is_blank_line(line.substr(number.number.length))) {
    return std::nullopt;
  }
  return errors::Single(number.number.value);
}

// Collects the lines of a file one by one, keeping the latest weights.
class WeightLines {
 public:
  void take(std::span<const std::uint8_t> bytes) {
    for (const std::uint8_t byte : bytes) {
      if (item_bytes::is_line_end(byte)) {
        end_line();
      } else if (item_bytes::is_dropped(byte)) {
        // Nothing, as for the diary's reading: "1\08\00" is 180 there too.
      } else if (line_.size() <= longest_weight_line) {
        line_ += static_cast<char>(byte);
      }
    }
  }
  void end_line() {
    if (line_number_ == 0) date_line_ = trimmed(line_);
    if (line_number_++ > 0 && line_.size() <= longest_weight_line) {
      if (const auto weight = carried_weight(line_)) {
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
      const std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(block.data()),
                                                count);
      const std::size_t text_length = length_before_end_of_file_byte(bytes);
      lines.take(bytes.first(text_length));
      if (text_length < count) break;
    }
  } catch (const platform::HostError&) {
    // What was read stays; the rest of the file is out of reach.
  }
  lines.end_line();
  return lines.carried();
}

bool holds_an_old_diary(const CarriedHistory& backup) {
  return !backup.weights.empty() || backup.unreadable;
}

std::optional<CarriedHistory> carried_backup(platform::HostFiles& host, const std::string& name) {
  std::optional<CarriedHistory> backup = carried_weights(host, name);
  if (backup && !holds_an_old_diary(*backup)) backup.reset();
  return backup;
}

}  // namespace korvalto::files
