#include "long_view/import_fields.h"

#include <algorithm>

namespace korvalto::long_view {
namespace {

bool is_blank(char c) {
  return c == ' ' || c == '\t';
}

std::string trimmed(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_blank(text.back())) text.remove_suffix(1);
  return std::string(text);
}

// A header's name as it is compared: without quotes and blanks around it, in lower case.
std::string compared_name(std::string_view name) {
  std::string compared;
  for (const char c : name) {
    if (c == '"') continue;
    compared += c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
  }
  return trimmed(compared);
}

}  // namespace

std::vector<std::string> import_fields(std::string_view line, char separator) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    while (at < line.size() && line[at] != separator && is_blank(line[at])) ++at;
    std::string field;
    if (at < line.size() && line[at] == '"') {
      for (++at; at < line.size(); ++at) {
        if (line[at] != '"') {
          field += line[at];
        } else if (at + 1 < line.size() && line[at + 1] == '"') {
          field += '"';
          ++at;
        } else {
          ++at;
          break;
        }
      }
    }
    const std::size_t end = std::min(line.find(separator, at), line.size());
    field += line.substr(at, end - at);
    fields.push_back(trimmed(field));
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
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (i != *date && compared_name(names[i]).starts_with("weight")) return ImportColumns{*date, i};
  }
  return std::nullopt;
}

}  // namespace korvalto::long_view
