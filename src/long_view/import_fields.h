#pragma once

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalto::long_view {

// The characters that may part the fields of a file brought in from elsewhere, in the order
// the import tries them on a line: a tab, a semicolon, a comma.
inline constexpr std::array<char, 3> import_separators = {'\t', ';', ','};

// The fields of `line`, parted by `separator`, read in the CSV way but forgiving, as files
// written by other programs and by hand need: blanks (spaces, tabs) around a field are no part
// of it; a field that starts with a double quote runs to the next quote that is not doubled,
// may hold the separator, and has "" for a quote, and what follows its closing quote up to the
// separator stays with it; a quote left open runs to the end of the line; a quote inside a
// field that does not start with one is an ordinary character. A line without the separator
// is one field.
std::vector<std::string> import_fields(std::string_view line, char separator);

// The columns a header row names, counted from 0.
struct ImportColumns {
  std::size_t date = 0;
  std::size_t weight = 0;

  bool operator==(const ImportColumns&) const = default;
};

// The columns `names` (a header row's fields) name, ignoring case, quotes and blanks: the date
// is the first column whose name holds "date" or "time" ("dateTime", "Date"), the weight the
// first other column whose name starts with "weight" ("Weight (kg)", "weight"). Nothing where
// either is missing: "Datum;Gewicht" names no column of the import.
std::optional<ImportColumns> columns_named(const std::vector<std::string>& names);

}  // namespace korvalto::long_view
