#pragma once

#include <optional>
#include <string_view>

namespace korvalto::files {

// The month log's one line as the diary reads it back: the value of its first text item (the
// line up to its end, as the write-back wrote it: the date text, the zone separator and the
// weight in the printed number form).
//
// The weight `line` holds for the date text `date`: the line starts with the date and a space
// (the zone separator's), and its rest reads as a number by the numeric text syntax. Nothing
// where the line is of another date, holds nothing after it, or holds a number the syntax
// refuses. Raises nothing and allocates nothing, so that the korvalto command's gate reads the
// line by the same rule as the day.
std::optional<float> month_log_weight(std::string_view line, std::string_view date);

}  // namespace korvalto::files
