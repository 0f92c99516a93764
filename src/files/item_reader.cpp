#include "files/item_reader.h"

#include <cstdint>
#include <optional>

#include "errors/raised_error.h"
#include "files/numeric_syntax.h"
#include "files/utf8_items.h"

namespace korvalto::files {
namespace {

constexpr std::uint8_t space = ' ';
constexpr std::uint8_t tab = '\t';
constexpr std::uint8_t line_feed = '\n';
constexpr std::uint8_t carriage_return = '\r';
constexpr std::uint8_t comma = ',';
constexpr std::uint8_t quote = '"';

// The diary's texts hold at most 32,767 characters, and an item's text is collected whole
// before it becomes a text or a number: a longer one exhausts the storage for texts. So a file
// that is not what the diary wrote (one line of a megabyte) costs no more memory than this.
constexpr std::size_t longest_item = 32767;

// Adds `byte` to the item's text; raises 14 when the text is full already. Bytes 0 take no
// room: they are dropped.
void collect(std::string& text, std::uint8_t byte) {
  if (byte == 0) return;
  if (text.size() == longest_item) errors::raise(errors::code::out_of_string_space);
  text += static_cast<char>(byte);
}

bool is_line_end(std::uint8_t byte) {
  return byte == carriage_return || byte == line_feed;
}

bool is_blank(std::uint8_t byte) {
  return byte == space || byte == tab;
}

// The first byte of an item that is not a space; 62 at the logical end.
std::uint8_t first_byte(InputBuffer& input) {
  std::optional<std::uint8_t> byte = input.next();
  while (byte == space) byte = input.next();
  if (!byte) errors::raise(errors::code::input_past_end);
  return *byte;
}

// After a line end byte, its partner (a line feed after a carriage return, or the reverse)
// belongs to the same line end.
void consume_line_end_partner(InputBuffer& input, std::uint8_t line_end) {
  const std::optional<std::uint8_t> byte = input.next();
  if (!byte) return;
  const std::uint8_t partner = line_end == carriage_return ? line_feed : carriage_return;
  if (*byte != partner) input.put_back(*byte);
}

// After an item ended by a space, a closing quote or the logical end: the rest of the blanks,
// then a comma or a line end, which belong to this item.
void finish_after_item(InputBuffer& input) {
  std::optional<std::uint8_t> byte = input.next();
  while (byte == space) byte = input.next();
  if (!byte || *byte == comma) return;
  if (is_line_end(*byte)) {
    consume_line_end_partner(input, *byte);
    return;
  }
  input.put_back(*byte);
}

// Collects up to a comma, a line end or the logical end (and a space when `space_ends` is
// set), and consumes what follows the item by the item rules.
std::string collect_unquoted(InputBuffer& input, std::uint8_t first, bool space_ends) {
  std::string text;
  std::optional<std::uint8_t> byte = first;
  while (byte) {
    if (*byte == comma) return text;
    if (is_line_end(*byte)) {
      consume_line_end_partner(input, *byte);
      return text;
    }
    if (space_ends && *byte == space) break;
    collect(text, *byte);
    byte = input.next();
  }
  finish_after_item(input);
  return text;
}

std::string collect_quoted(InputBuffer& input) {
  std::string text;
  for (std::optional<std::uint8_t> byte = input.next(); byte && *byte != quote;
       byte = input.next()) {
    collect(text, *byte);
  }
  finish_after_item(input);
  return text;
}

std::string trimmed(const std::string& text) {
  std::size_t start = 0;
  while (start < text.size() &&
         (text[start] == space || text[start] == tab || text[start] == line_feed)) {
    ++start;
  }
  std::size_t end = text.size();
  while (end > start && text[end - 1] == space) --end;
  return text.substr(start, end - start);
}

}  // namespace

std::string read_text_item(InputBuffer& input) {
  const std::uint8_t first = first_byte(input);
  if (first == quote) return code_page_437_item(collect_quoted(input));
  return code_page_437_item(trimmed(collect_unquoted(input, first, false)));
}

float read_number_item(InputBuffer& input) {
  const std::uint8_t first = first_byte(input);
  return scan_number(collect_unquoted(input, first, true)).value;
}

bool is_blank_line(std::string_view line) {
  for (const char c : line) {
    if (!is_blank(static_cast<std::uint8_t>(c))) return false;
  }
  return true;
}

void skip_blank_lines(InputBuffer& input) {
  for (;;) {
    // Spaces at a line's start are skipped by every read of an item as well.
    std::optional<std::uint8_t> byte = input.next();
    while (byte == space) byte = input.next();
    if (!byte) return;
    if (is_line_end(*byte)) {
      consume_line_end_partner(input, *byte);
      continue;
    }
    if (*byte != tab) {
      input.put_back(*byte);
      return;
    }
    // A tab is part of a number item: from it on, the line goes back as it was unless blanks
    // alone follow. No more of them is held than an item may hold; a longer run is read as
    // it stands.
    std::string blanks(1, static_cast<char>(tab));
    for (byte = input.next(); byte && is_blank(*byte) && blanks.size() < longest_item;
         byte = input.next()) {
      blanks += static_cast<char>(*byte);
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
