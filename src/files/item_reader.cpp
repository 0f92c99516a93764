#include "files/item_reader.h"

#include <cstdint>
#include <optional>
#include <span>

#include "errors/raised_error.h"
#include "files/item_scanner.h"
#include "files/numeric_syntax.h"
#include "files/utf8_items.h"
#include "files/weight_list.h"

namespace korvalto::files {
namespace {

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

void skip_blank_lines(InputBuffer& input) {
  BlankLines blank_lines;
  // The blanks from a tab on, held until the line shows whether it is blank; no more of them
  // than an item may hold.
  std::string held;
  for (std::optional<std::uint8_t> byte = input.next(); byte; byte = input.next()) {
    switch (blank_lines.take(*byte)) {
      case BlankLines::Byte::passed:
        held.clear();
        break;
      case BlankLines::Byte::held:
        held += static_cast<char>(*byte);
        break;
      case BlankLines::Byte::dropped:
        break;
      case BlankLines::Byte::line_holds_something:
        input.put_back(*byte);
        for (auto blank = held.rbegin(); blank != held.rend(); ++blank) {
          input.put_back(static_cast<std::uint8_t>(*blank));
        }
        return;
    }
  }
}

}  // namespace korvalto::files
