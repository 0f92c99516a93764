/*
 * Converts between calendar days and two fixed-width date texts. Both parsers check the length and
 * the dashes, pick each field by its position and leave day_of() to refuse what is no number or no
 * real day.
 */
#include "long_view/calendar_day.h"

#include <cstddef>

namespace korvalto::long_view {
namespace {

// The number written with exactly the `length` digits at `start`, or -1.
int digits_at(std::string_view text, std::size_t start, std::size_t length) {
  // `text` must reach to `start + length`, which the callers' length check ensures. Signs and
  // spaces fail like any other non-digit.
  int value = 0;
  for (std::size_t i = start; i < start + length; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

// Fills the field from its last digit back, with zeros left in front: 7 in two places gives "07".
void append_digits(std::string& text, int value, int length) {
  std::string digits(static_cast<std::size_t>(length), '0');
  for (int i = length - 1; i >= 0; --i, value /= 10) {
    digits[static_cast<std::size_t>(i)] = static_cast<char>('0' + value % 10);
  }
  text += digits;
}

}  // namespace

std::optional<CalendarDay> day_of(int year, int month, int day) {
  // Catches the -1 of digits_at() before the casts to unsigned, which would turn it into a huge
  // number.
  if (year < 0 || month < 0 || day < 0) return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year},
                                         std::chrono::month{static_cast<unsigned>(month)},
                                         std::chrono::day{static_cast<unsigned>(day)}};
  // Month lengths and leap years are settled here: 2024-02-29 passes and 2023-02-29 does not.
  // Unchecked, the conversion to sys_days would carry the latter over to 1 March.
  if (!date.ok()) return std::nullopt;
  return CalendarDay{date};
}

std::optional<CalendarDay> day_of_date_text(std::string_view text) {
  if (text.size() != 10 || text[2] != '-' || text[5] != '-') return std::nullopt;
  return day_of(digits_at(text, 6, 4), digits_at(text, 0, 2), digits_at(text, 3, 2));
}

std::optional<CalendarDay> day_of_iso_date(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  return day_of(digits_at(text, 0, 4), digits_at(text, 5, 2), digits_at(text, 8, 2));
}

std::string iso_date(CalendarDay day) {
  const std::chrono::year_month_day date{day};
  std::string text;
  append_digits(text, static_cast<int>(date.year()), 4);
  text += '-';
  append_digits(text, static_cast<int>(static_cast<unsigned>(date.month())), 2);
  text += '-';
  append_digits(text, static_cast<int>(static_cast<unsigned>(date.day())), 2);
  return text;
}

}  // namespace korvalto::long_view
