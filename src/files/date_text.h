#pragma once

#include <string>

#include "platform/clock.h"

namespace korvalto::files {

// The date as the diary writes it: "MM-DD-YYYY", ten characters with leading zeros, the day
// of the month at characters 4 and 5 (the 7th of March 1991 is "03-07-1991"); see
// date_characters.h.
std::string date_text(const platform::Date& date);

// Today's date text, from the platform's local date.
std::string today_date_text(platform::Clock& clock);

}  // namespace korvalto::files
