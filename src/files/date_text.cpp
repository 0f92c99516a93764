/*
 * Copies the characters that DateCharacters forms into a string, which outlives the temporary
 * behind the view.
 */
#include "files/date_text.h"

#include "files/date_characters.h"

namespace korvalto::files {

std::string date_text(const platform::Date& date) {
  return std::string(DateCharacters(date).text());
}

std::string today_date_text(platform::Clock& clock) {
  return date_text(clock.today());
}

}  // namespace korvalto::files
