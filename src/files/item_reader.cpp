#include "files/item_reader.h"

#include <cstdint>
#include <optional>
#include <span>

#include "errors/raised_error.h"
#include "files/item_bytes.h"
#include "files/item_scanner.h"
#include "files/numeric_syntax.h"
#include "files/utf8_items.h"

namespace korvalto::files {
namespace {

using namespace item_bytes;

// After a line end byte, its partner belongs to the same line end.
void consume_line_end_partner(InputBuffer& input, std::uint8_t line_end) {
  const std::optional<std::uint8_t> byte = input.next();
  if (byte && *byte != line_end_partner(line_end)) input.put_back(*byte);
}

// The text of the item at the read position, as `scanner` scans it from the bytes at hand;
// raises the read's failure.
std::string scan_item(InputBuffer& input, ItemScanner& scanner) {
  std::string text;
  while (!scanner.finished()) {
    const std::span<const std::uint8_t> ahead = input.bytes_ahead();
    if (ahead.empty()) {
      scanner.end_of_file();
      break;
    }
    const ItemScanner::Step step = scanner.scan(ahead);
    text.append(reinterpret_cast<const char*>(ahead.data()) + step.text_start, step.text_length);
    input.consume(step.consumed);
  }
  if (scanner.failure() != 0) errors::raise(scanner.failure());
  return text;
}

}  // namespace

std::string read_text_item(InputBuffer& input) {
  ItemScanner scanner(ItemKind::text);
  const std::string text = scan_item(input, scanner);
  return code_page_437_item(text_item_value(text, scanner.quoted()));
}

float read_number_item(InputBuffer& input) {
  ItemScanner scanner(ItemKind::number);
  return scan_number(scan_item(input, scanner)).value;
}

bool is_blank_line(std::string_view line) {
  for (const char c : line) {
    if (!is_blank_line_byte(static_cast<std::uint8_t>(c))) return false;
  }
  return true;
}

void skip_blank_lines(InputBuffer& input) {
  for (;;) {
    // Spaces at a line's start are skipped by every read of an item as well; bytes 0 there are
    // dropped like those inside an item, so that they start no item of their own.
    std::optional<std::uint8_t> byte = input.next();
    while (byte && (*byte == space || is_dropped(*byte))) byte = input.next();
    if (!byte) return;
    if (is_line_end(*byte)) {
      consume_line_end_partner(input, *byte);
      continue;
    }
    if (*byte != tab) {
      input.put_back(*byte);
      return;
    }
    // A tab is part of a number item: from it on, the line goes back as it was (without its
    // bytes 0, which the item drops) unless blanks alone follow. No more blanks are held than
    // an item may hold; a longer run is read as it stands.
    std::string blanks(1, static_cast<char>(tab));
    for (byte = input.next(); byte && is_blank_line_byte(*byte) && blanks.size() < longest_item;
         byte = input.next()) {
      if (!is_dropped(*byte)) blanks += static_cast<char>(*byte);
    }
    if (!byte) return;
    if (is_line_end(*byte)) {
      consume_line_end_partner(input, *byte);
      continue;
    }
    input.put_back(*byte);
    for (auto blank = blanks.rbegin(); blank != blanks.rend(); ++blank) {
      input.put_back(static_cast<std::uint8_t>(*blank));
    }
    return;
  }
}

}  // namespace korvalto::files
