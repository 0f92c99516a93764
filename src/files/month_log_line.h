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

// Whether the month log's `line` is in step with the history of the date text `date` whose
// last weight is `last_weight`: out of step only where it holds a weight for that date
// (month_log_weight()) and another one. A line of another date, or one without a weight, is
// not the history's to mend. The one rule of the day's mend and of the command's gate, which
// hands every start out of step to the day.
bool month_log_in_step(std::string_view line, std::string_view date, float last_weight);

}  // namespace korvalto::files
