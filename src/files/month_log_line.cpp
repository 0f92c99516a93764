/*
 * Splits a log line into date prefix and number, and compares that number exactly with the last
 * weight.
 */
#include "files/month_log_line.h"

#include "files/numeric_syntax.h"

namespace korvalto::files {

std::optional<float> month_log_weight(std::string_view line, std::string_view date) {
  if (!line.starts_with(date)) return std::nullopt;
  const std::string_view rest = line.substr(date.size());
  // The space stays in `rest`, since the number reader skips blanks before the number.
  if (!rest.starts_with(' ')) return std::nullopt;
  const NumberReading weight = read_numeric_text(rest);
  if (weight.failure != 0) return std::nullopt;
  return weight.number.value;
}

bool month_log_in_step(std::string_view line, std::string_view date, float last_weight) {
  const std::optional<float> logged = month_log_weight(line, date);
  return !logged || *logged == last_weight;
}

}  // namespace korvalto::files
