#include "files/item_scanner.h"

#include <algorithm>

#include "errors/error_codes.h"
#include "files/item_bytes.h"

namespace korvalto::files {
namespace {

using namespace item_bytes;

constexpr std::uint8_t comma = ',';
constexpr std::uint8_t quote = '"';

}  // namespace

ItemScanner::Step ItemScanner::scan(std::span<const std::uint8_t> piece) {
  Step step;
  while (step.consumed < piece.size() && !finished()) {
    const std::uint8_t byte = piece[step.consumed];
    switch (phase_) {
      case Phase::before_item:
        if (byte == space) {
          ++step.consumed;
        } else if (kind_ == ItemKind::text && byte == quote) {
          quoted_ = true;
          phase_ = Phase::quoted;
          ++step.consumed;
        } else {
          phase_ = Phase::unquoted;  // the byte is the item's first
        }
        break;
      case Phase::quoted:
        if (byte == quote) {
          phase_ = Phase::after_item;
          ++step.consumed;
        } else if (!take_text_run(piece, step)) {
          return step;
        }
        break;
      case Phase::unquoted:
        if (take_item_end(byte, step)) break;
        if (kind_ == ItemKind::number && byte == space) {
          phase_ = Phase::after_item;
          ++step.consumed;
        } else if (!take_text_run(piece, step)) {
          return step;
        }
        break;
      case Phase::after_item:
        if (take_item_end(byte, step)) break;
        if (byte == space) {
          ++step.consumed;
        } else {
          phase_ = Phase::finished;  // the next item's byte
        }
        break;
      case Phase::line_end:
        if (byte == partner_) ++step.consumed;
        phase_ = Phase::finished;
        break;
      case Phase::finished:
      case Phase::failed:
        break;
    }
  }
  return step;
}

// Takes `byte` when it is a comma or a line end, which end the item and belong to it.
bool ItemScanner::take_item_end(std::uint8_t byte, Step& step) {
  if (byte == comma) {
    phase_ = Phase::finished;
  } else if (is_line_end(byte)) {
    partner_ = line_end_partner(byte);
    phase_ = Phase::line_end;
  } else {
    return false;
  }
  ++step.consumed;
  return true;
}

// Whether `byte` is part of the item's text here, neither ending it nor dropped.
bool ItemScanner::is_text_byte(std::uint8_t byte) const {
  if (is_dropped(byte)) return false;
  if (phase_ == Phase::quoted) return byte != quote;
  return byte != comma && !is_line_end(byte) && (kind_ != ItemKind::number || byte != space);
}

// Takes the run of the item's text from the step's position up to the next byte that is not
// text, and a byte 0 there. False where the step ends: at a byte 0 after the run (dropped by the
// next call, so that a step's run has no gap), or at a byte the text has no room for (the read
// fails).
bool ItemScanner::take_text_run(std::span<const std::uint8_t> piece, Step& step) {
  std::size_t end = step.consumed;
  while (end < piece.size() && is_text_byte(piece[end])) ++end;
  if (end > step.consumed) {
    const std::size_t length = std::min(end - step.consumed, longest_item - text_size_);
    step.text_start = step.consumed;
    step.text_length = length;
    text_size_ += length;
    step.consumed += length;
    if (step.consumed < end) {
      ++step.consumed;
      fail(errors::code::out_of_string_space);
      return false;
    }
  }
  if (step.consumed == piece.size() || !is_dropped(piece[step.consumed])) return true;
  if (step.text_length > 0) return false;
  ++step.consumed;
  return true;
}

void ItemScanner::end_of_file() {
  if (phase_ == Phase::before_item) {
    fail(errors::code::input_past_end);
  } else if (!finished()) {
    phase_ = Phase::finished;
  }
}

void ItemScanner::fail(std::uint16_t code) {
  phase_ = Phase::failed;
  failure_ = code;
}

std::string_view text_item_value(std::string_view text, bool quoted) {
  if (quoted) return text;
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == space || text[start] == tab || text[start] == line_feed)) {
    ++start;
  }
  std::size_t end = text.size();
  while (end > start && text[end - 1] == space) --end;
  return {text.data() + start, end - start};
}

}  // namespace korvalto::files
