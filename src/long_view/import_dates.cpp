#include "long_view/import_dates.h"

#include <cstddef>

#include "long_view/csv_text.h"

namespace korvalto::long_view {
namespace {

using std::chrono::hours;
using std::chrono::milliseconds;
using std::chrono::minutes;
using std::chrono::seconds;

// The text of a field, read from its start.
class Cursor {
 public:
  explicit Cursor(std::string_view text) : text_(text) {}

  bool at_end() const { return text_.empty(); }
  // Takes `c` (either case for a letter) where it comes next.
  bool take(char c) {
    if (text_.empty() || ascii_lower(text_.front()) != ascii_lower(c)) return false;
    text_.remove_prefix(1);
    return true;
  }
  bool take_any_of(std::string_view characters, char& taken) {
    if (text_.empty() || characters.find(text_.front()) == std::string_view::npos) return false;
    taken = text_.front();
    text_.remove_prefix(1);
    return true;
  }
  // The number the digits next write, where there are `fewest` to `most` of them; all the
  // digits are taken either way.
  std::optional<int> number(std::size_t fewest, std::size_t most) {
    std::size_t count = 0;
    int value = 0;
    while (count < text_.size() && text_[count] >= '0' && text_[count] <= '9') {
      if (count < most) value = value * 10 + (text_[count] - '0');
      ++count;
    }
    text_.remove_prefix(count);
    if (count < fewest || count > most) return std::nullopt;
    return value;
  }
  // The number of exactly `count` digits next, whatever follows them.
  std::optional<int> digits(std::size_t count) {
    if (text_.size() < count) return std::nullopt;
    int value = 0;
    for (std::size_t i = 0; i < count; ++i) {
      if (text_[i] < '0' || text_[i] > '9') return std::nullopt;
      value = value * 10 + (text_[i] - '0');
    }
    text_.remove_prefix(count);
    return value;
  }
  // The milliseconds of a fraction of a second: all its digits taken, the first three counted.
  std::optional<milliseconds> fraction() {
    std::size_t count = 0;
    int value = 0;
    while (count < text_.size() && text_[count] >= '0' && text_[count] <= '9') {
      if (count < 3) value = value * 10 + (text_[count] - '0');
      ++count;
    }
    text_.remove_prefix(count);
    if (count == 0) return std::nullopt;
    for (std::size_t scale = count; scale < 3; ++scale) value *= 10;
    return milliseconds{value};
  }
  void skip_blanks() {
    while (!text_.empty() && is_blank(text_.front())) text_.remove_prefix(1);
  }

 private:
  std::string_view text_;
};

// A time of day: `hour_digits` (1 to 2, or exactly 2) for the hour, two for the minutes, and
// where they follow, the seconds and their fraction.
std::optional<milliseconds> time_of_day(Cursor& cursor, std::size_t fewest_hour_digits) {
  const auto hour = cursor.number(fewest_hour_digits, 2);
  if (!hour || !cursor.take(':')) return std::nullopt;
  const auto minute = cursor.number(2, 2);
  if (!minute || *hour > 23 || *minute > 59) return std::nullopt;
  milliseconds time = hours{*hour} + minutes{*minute};
  if (cursor.take(':')) {
    const auto second = cursor.number(2, 2);
    if (!second || *second > 59) return std::nullopt;
    time += seconds{*second};
    if (cursor.take('.')) {
      const auto fraction = cursor.fraction();
      if (!fraction) return std::nullopt;
      time += *fraction;
    }
  }
  return time;
}

// The offset from UTC of a zone written after an ISO time: "Z", "+HH:MM", "+HHMM", "+HH", or
// the same with "-"; nothing where none is written, an offset of its own where it cannot be
// read.
enum class Zone { none, written, unreadable };
Zone zone_offset(Cursor& cursor, minutes& offset) {
  if (cursor.take('Z')) {
    offset = minutes{0};
    return Zone::written;
  }
  char sign = 0;
  if (!cursor.take_any_of("+-", sign)) return Zone::none;
  const auto zone_hours = cursor.digits(2);
  if (!zone_hours) return Zone::unreadable;
  int zone_minutes = 0;
  if (!cursor.at_end()) {
    cursor.take(':');
    const auto written_minutes = cursor.digits(2);
    if (!written_minutes) return Zone::unreadable;
    zone_minutes = *written_minutes;
  }
  if (*zone_hours > 23 || zone_minutes > 59) return Zone::unreadable;
  offset = hours{*zone_hours} + minutes{zone_minutes};
  if (sign == '-') offset = -offset;
  return Zone::written;
}

// After YYYY-MM-DD: the end of the field, or a time of day.
std::optional<WrittenDate> iso_date_with_time(Cursor& cursor, CalendarDay day) {
  WrittenDate date;
  if (cursor.at_end()) {
    date.day = day;
    return date;
  }
  char between = 0;
  if (!cursor.take_any_of("Tt ", between)) return std::nullopt;
  const auto time = time_of_day(cursor, 2);
  if (!time) return std::nullopt;
  minutes offset{0};
  const Zone zone = zone_offset(cursor, offset);
  if (zone == Zone::unreadable || !cursor.at_end()) return std::nullopt;
  if (zone == Zone::written) {
    date.form = WrittenDate::Form::instant;
    date.instant = std::chrono::sys_time<milliseconds>{day} + *time - offset;
  } else {
    date.day = day;
    date.time_of_day = *time;
  }
  return date;
}

// After MM-DD-YYYY, DD.MM.YYYY or A/B/YYYY: the end of the field, or blanks and a time of day
// on a 24-hour clock or a 12-hour one with AM or PM.
std::optional<milliseconds> local_time_after_date(Cursor& cursor) {
  if (cursor.at_end()) return milliseconds{0};
  cursor.skip_blanks();
  auto time = time_of_day(cursor, 1);
  if (!time) return std::nullopt;
  cursor.skip_blanks();
  const bool morning = cursor.take('A');
  if (morning || cursor.take('P')) {
    if (!cursor.take('M')) return std::nullopt;
    const hours hour = std::chrono::floor<hours>(*time);
    if (hour < hours{1} || hour > hours{12}) return std::nullopt;
    if (hour == hours{12}) *time -= hours{12};
    if (!morning) *time += hours{12};
  }
  if (!cursor.at_end()) return std::nullopt;
  return time;
}

}  // namespace

std::optional<WrittenDate> written_date(std::string_view field) {
  Cursor cursor(field);
  const std::size_t leading_digits = field.find_first_not_of("0123456789");
  if (leading_digits == 4) {
    const auto year = cursor.number(4, 4);
    if (!cursor.take('-')) return std::nullopt;
    const auto month = cursor.number(2, 2);
    if (!month || !cursor.take('-')) return std::nullopt;
    const auto day_of_month = cursor.number(2, 2);
    if (!day_of_month) return std::nullopt;
    const auto day = day_of(*year, *month, *day_of_month);
    if (!day) return std::nullopt;
    return iso_date_with_time(cursor, *day);
  }
  const auto first = cursor.number(1, 2);
  char separator = 0;
  if (!first || !cursor.take_any_of("-./", separator)) return std::nullopt;
  const auto second = cursor.number(1, 2);
  if (!second || !cursor.take(separator)) return std::nullopt;
  const auto year = cursor.number(4, 4);
  if (!year) return std::nullopt;
  const auto time = local_time_after_date(cursor);
  if (!time) return std::nullopt;
  WrittenDate date;
  date.time_of_day = *time;
  if (separator == '/') {
    date.form = WrittenDate::Form::slashed;
    date.month_first = day_of(*year, *first, *second);
    date.day_first = day_of(*year, *second, *first);
    if (!date.month_first && !date.day_first) return std::nullopt;
    return date;
  }
  const auto day =
      separator == '-' ? day_of(*year, *first, *second) : day_of(*year, *second, *first);
  if (!day) return std::nullopt;
  date.day = *day;
  return date;
}

}  // namespace korvalto::long_view
