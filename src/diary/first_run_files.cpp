#include "diary/first_run_files.h"

#include <algorithm>
#include <string>
#include <vector>

#include "files/numeric_syntax.h"
#include "files/printed_number.h"
#include "files/readable_text_line.h"
#include "long_view/calendar_day.h"

namespace korvalto::diary {
namespace {

constexpr std::string_view line_end = "\r\n";

// The lines of `bytes`, each without its line end; nothing where the last one has none.
std::optional<std::vector<std::string_view>> lines_of(std::string_view bytes) {
  std::vector<std::string_view> lines;
  while (!bytes.empty()) {
    const std::size_t end = bytes.find(line_end);
    if (end == std::string_view::npos) return std::nullopt;
    lines.push_back(bytes.substr(0, end));
    bytes.remove_prefix(end + line_end.size());
  }
  return lines;
}

// Whether `line` is one a name is written as: the line that reads back as the name it holds,
// plain or in double quotes.
bool name_line(std::string_view line) {
  if (files::readable_text_line(line) == line) return true;
  return line.size() >= 2 && line.front() == '"' && line.back() == '"' &&
         files::readable_text_line(line.substr(1, line.size() - 2)) == line;
}

// Whether `line` is one a number is written as: the printed number form of the number it holds.
bool number_line(std::string_view line) {
  const files::NumberReading reading = files::read_numeric_text(line);
  return reading.failure == 0 &&
         files::printed_number(errors::Single(reading.number.value)) == line;
}

// Whether `line` is a date line as the diary writes one: "MM-DD-YYYY", a day of the calendar.
bool date_line(std::string_view line) {
  return long_view::day_of_date_text(line).has_value();
}

}  // namespace

bool first_run_configuration(std::string_view bytes) {
  const auto lines = lines_of(bytes);
  constexpr std::size_t values = 5;
  if (!lines || lines->size() != values + std::size(configuration_explanation) +
                                     std::size(publisher_and_donation)) {
    return false;
  }
  const std::vector<std::string_view>& line = *lines;
  if (!name_line(line[0]) || !number_line(line[1]) || !name_line(line[2]) ||
      !number_line(line[3]) || !number_line(line[4])) {
    return false;
  }
  const auto explanation = line.begin() + values;
  const auto publisher = explanation + std::ssize(configuration_explanation);
  return std::equal(std::begin(configuration_explanation), std::end(configuration_explanation),
                    explanation) &&
         std::equal(std::begin(publisher_and_donation), std::end(publisher_and_donation),
                    publisher);
}

FirstRunHistory first_run_history(std::string_view bytes,
                                  const std::optional<files::CarriedHistory>& backup) {
  const auto lines = lines_of(bytes);
  if (!lines || lines->size() < 2 || !date_line(lines->front())) return FirstRunHistory::none;
  const std::vector<std::string_view> weights(lines->begin() + 1, lines->end());
  if (!std::all_of(weights.begin(), weights.end(), number_line)) return FirstRunHistory::none;
  if (!backup || !files::holds_an_old_diary(*backup)) {
    const bool five_copies =
        weights.size() == 5 && std::all_of(weights.begin(), weights.end(),
                                           [&](auto weight) { return weight == weights.front(); });
    if (five_copies) return FirstRunHistory::new_diary;
    return backup && weights.size() == 1 ? FirstRunHistory::carried : FirstRunHistory::none;
  }
  // The carried weights as the run wrote them, then its present weight.
  if (weights.size() != backup->weights.size() + 1) return FirstRunHistory::none;
  for (std::size_t i = 0; i < backup->weights.size(); ++i) {
    if (weights[i] != files::printed_number(backup->weights[i])) return FirstRunHistory::none;
  }
  return FirstRunHistory::carried;
}

}  // namespace korvalto::diary
