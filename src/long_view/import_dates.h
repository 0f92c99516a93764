#pragma once

#include <chrono>
#include <optional>
#include <string_view>

#include "long_view/calendar_day.h"

namespace korvalto::long_view {

// A date field of a file brought in from elsewhere, as it is written: before the file has
// told how its A/B/YYYY dates read, and before an instant is placed in the user's time zone.
struct WrittenDate {
  enum class Form {
    local,    // a date as written, alone or with a time of day of no zone: `day`, `time_of_day`
    instant,  // an ISO date with a time of day and "Z" or an offset: `instant`
    slashed,  // A/B/YYYY: `month_first` and `day_first` (one of them at least), `time_of_day`
  };
  Form form = Form::local;
  CalendarDay day{};
  std::optional<CalendarDay> month_first;    // A/B read as month and day
  std::optional<CalendarDay> day_first;      // A/B read as day and month
  std::chrono::milliseconds time_of_day{0};  // 0 for a date without a time
  std::chrono::sys_time<std::chrono::milliseconds> instant{};

  bool operator==(const WrittenDate&) const = default;
};

// The date `field` writes (blanks around it already gone), or nothing:
//   YYYY-MM-DD, alone or followed by "T" or a space and a time HH:MM, HH:MM:SS or
//     HH:MM:SS.fraction, which may end in "Z" or an offset (+HH:MM, +HHMM, +HH, or with "-"):
//     "2026-11-03", "2026-11-03 07:41", "2026-11-03T07:41:00.000Z", "2026-11-03T07:41+02:00";
//   MM-DD-YYYY, the diary's own date text; DD.MM.YYYY; A/B/YYYY; each with one or two digits
//     for the day and the month, alone or followed by blanks and a time H:MM, H:MM:SS or
//     H:MM:SS.fraction, which may end in AM or PM ("3/1/2024 7:05:00 AM").
// The time of day is kept to the millisecond. Nothing for a date the calendar does not have
// (for A/B/YYYY, one that neither reading has), or a time that no clock shows.
std::optional<WrittenDate> written_date(std::string_view field);

}  // namespace korvalto::long_view
