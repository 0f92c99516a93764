/*
 * Splits a line into fields and finds the date and weight columns among a header's names.
 */
#include "long_view/import_fields.h"

#include <algorithm>

#include "long_view/csv_text.h"

namespace korvalto::long_view {
namespace {

// A header's name as it is compared: without quotes and blanks around it, in lower case.
std::string compared_name(std::string_view name) {
  std::string compared;
  for (const char c : name) {
    if (c == '"') continue;
    compared += ascii_lower(c);
  }
  return std::string(trimmed(compared));
}

}  // namespace

std::vector<std::string> import_fields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  // A tab is a blank too, so the skipping stops at the separator; otherwise an empty field between
  // tabs would vanish and shift the columns after it.
  for (;;) {
    while (at < line.size() && line[at] != separator && is_blank(line[at])) ++at;
    std::string field;
    // A quote left open takes the rest of the line.
    if (at < line.size() && line[at] == '"') read_quoted(line, at, field);
    // The search starts past a closing quote, so "a;b"c;d gives a;bc and d. With no separator
    // left, the line's end makes this the last field.
    const std::size_t end = std::min(line.find(separator, at), line.size());
    field += line.substr(at, end - at);
    fields.emplace_back(trimmed(field));
    if (end == line.size()) return fields;
    at = end + 1;
  }
}

std::optional<ImportColumns> columns_named(const std::vector<std::string>& names) {
  std::optional<std::size_t> date;
  for (std::size_t i = 0; i < names.size() && !date; ++i) {
    const std::string name = compared_name(names[i]);
    if (name.find("date") != std::string::npos || name.find("time") != std::string::npos) {
      date = i;
    }
  }
  if (!date) return std::nullopt;
  // Starts from 0 again, since the weight may stand before the date: Weight;Date gives date 1 and
  // weight 0.
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != *date && compared_name(names[i]).starts_with("weight")) return ImportColumns{*date, i};
  }
  return std::nullopt;
}

}  // namespace korvalto::long_view
