#pragma once

#include <array>
#include <cstddef>
#include <string>
#include <string_view>

#include "platform/clock.h"

namespace korvalto::files {

// The date as the diary writes it, "MM-DD-YYYY": ten characters with leading zeros, the day of
// the month at characters 4 and 5 (the 7th of March 1991 is "03-07-1991"). Each part is written
// in decimal with at least its width of digits, so a date the platform never gives (a year
// beyond 9999) is longer. Held without allocation, for the readers that may not allocate (the
// korvalto command's gate); date_text() below gives it as a text.
class DateCharacters {
 public:
  explicit DateCharacters(const platform::Date& date);

  std::string_view text() const { return {characters_.data(), length_}; }

 private:
  void append(int value, std::size_t width);

  // Three parts of a sign and ten digits at the most, and two hyphens.
  std::array<char, 35> characters_{};
  std::size_t length_ = 0;
};

// The date text of `date`, and of today by the platform's local date. (Defined here, so that the
// gate, which builds date_text.cpp, holds nothing that allocates.)
inline std::string date_text(const platform::Date& date) {
  return std::string(DateCharacters(date).text());
}
inline std::string today_date_text(platform::Clock& clock) {
  return date_text(clock.today());
}

// Whether the date text `date_text` is of the first day of a month: its characters 4 and 5, the
// day of the month, are "01". The one test of the write-back's month log, of its mending and of
// the command's gate that leaves a mending to the day.
constexpr bool is_first_of_a_month(std::string_view date_text) {
  return date_text.size() >= 5 && date_text.substr(3, 2) == "01";
}

}  // namespace korvalto::files
