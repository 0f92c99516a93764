#include "files/date_text.h"

#include <charconv>

namespace korvalto::files {

DateCharacters::DateCharacters(const platform::Date& date) {
  append(date.month, 2);
  characters_[length_++] = '-';
  append(date.day, 2);
  characters_[length_++] = '-';
  append(date.year, 4);
}

// `value` in decimal, a minus in front of a negative one, with zeros in front of it all up to
// `width` characters.
void DateCharacters::append(int value, std::size_t width) {
  std::array<char, 11> digits{};
  char* const end = std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  const auto count = static_cast<std::size_t>(end - digits.data());
  for (std::size_t zeros = count; zeros < width; ++zeros) characters_[length_++] = '0';
  for (std::size_t i = 0; i < count; ++i) characters_[length_++] = digits[i];
}

}  // namespace korvalto::files
