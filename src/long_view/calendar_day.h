#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>

namespace korvalto::long_view {

// A date of the calendar, counted in whole days.
using CalendarDay = std::chrono::sys_days;

// The day `day` of the month `month` of the year `year`; nothing where they name no day of the
// calendar (a 31st of April, a negative number).
std::optional<CalendarDay> day_of(int year, int month, int day);
// The day of the diary's date text, "MM-DD-YYYY" as a history's first line holds it; nothing
// for a text that is not such a date (a hand edit, a day that does not exist).
std::optional<CalendarDay> day_of_date_text(std::string_view text);
// The day of an ISO 8601 calendar date, "YYYY-MM-DD"; nothing for any other text.
std::optional<CalendarDay> day_of_iso_date(std::string_view text);
// The ISO 8601 form of `day`, "YYYY-MM-DD", for the years 0 to 9999.
std::string iso_date(CalendarDay day);

}  // namespace korvalto::long_view
