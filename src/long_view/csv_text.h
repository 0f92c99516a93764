#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace korvalto::long_view {

// The text of the comma-separated files the long view reads: the journal, and the files of
// weigh-ins brought in from elsewhere. Each reads its fields by rules of its own (the journal's
// strictly, a file brought in forgivingly); these are the pieces they share.

// The UTF-8 byte-order mark a file's first line may start with.
inline constexpr std::string_view byte_order_mark = "\xEF\xBB\xBF";

// A blank around a field.
constexpr bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

// `text` without the blanks around it.
constexpr std::string_view trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return text;
}

// `c` in lower case where it is an ASCII capital letter.
constexpr char ascii_lower(char c) {
  return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

// Reads the field in double quotes whose opening quote is at `line[at]`, a quote inside it
// written as two: appends its text to `field` and leaves `at` just past the closing quote.
// False where the quote is left open: `field` has the rest of the line then, and `at` is at
// its end.
inline bool read_quoted(std::string_view line, std::size_t& at, std::string& field) {
  for (++at; at < line.size(); ++at) {
    if (line[at] != '"') {
      field += line[at];
    } else if (at + 1 < line.size() && line[at + 1] == '"') {
      field += '"';
      ++at;
    } else {
      ++at;
      return true;
    }
  }
  return false;
}

}  // namespace korvalto::long_view
