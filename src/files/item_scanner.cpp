#include "files/item_scanner.h"

#include "errors/error_codes.h"

namespace korvalto::files {
namespace {

constexpr std::uint8_t space = ' ';
constexpr std::uint8_t tab = '\t';
constexpr std::uint8_t line_feed = '\n';
constexpr std::uint8_t carriage_return = '\r';
constexpr std::uint8_t comma = ',';
constexpr std::uint8_t quote = '"';

bool is_line_end(std::uint8_t byte) {
  return byte == carriage_return || byte == line_feed;
}

// A carriage return and a line feed directly after each other, in either order, are one line
// end.
std::uint8_t partner_of(std::uint8_t line_end) {
  return line_end == carriage_return ? line_feed : carriage_return;
}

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
        } else if (!take_text_byte(step, byte)) {
          return step;
        }
        break;
      case Phase::unquoted:
        if (byte == comma) {
          phase_ = Phase::finished;
          ++step.consumed;
        } else if (is_line_end(byte)) {
          partner_ = partner_of(byte);
          phase_ = Phase::line_end;
          ++step.consumed;
        } else if (kind_ == ItemKind::number && byte == space) {
          phase_ = Phase::after_item;
          ++step.consumed;
        } else if (!take_text_byte(step, byte)) {
          return step;
        }
        break;
      case Phase::after_item:
        if (byte == space) {
          ++step.consumed;
        } else if (byte == comma) {
          phase_ = Phase::finished;
          ++step.consumed;
        } else if (is_line_end(byte)) {
          partner_ = partner_of(byte);
          phase_ = Phase::line_end;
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

// Takes `byte` into the item's text. False where the step's run of text ends before it: a byte
// 0 after the run (dropped by the next call, so that a run has no gap), or a byte the text has
// no room for (the read fails).
bool ItemScanner::take_text_byte(Step& step, std::uint8_t byte) {
  if (byte == 0) {
    if (step.text_length > 0) return false;
    ++step.consumed;
    return true;
  }
  if (text_size_ == longest_item) {
    ++step.consumed;
    fail(errors::code::out_of_string_space);
    return false;
  }
  if (step.text_length == 0) step.text_start = step.consumed;
  ++step.text_length;
  ++text_size_;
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
