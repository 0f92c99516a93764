#include "files/date_characters.h"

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
  std::array<char, 11> reversed{};
  std::size_t count = 0;
  // Taken digit by digit from the negative side, where every int has a counterpart.
  long long rest = value < 0 ? value : -static_cast<long long>(value);
  do {
    reversed[count++] = static_cast<char>('0' - rest % 10);
    rest /= 10;
  } while (rest != 0);
  if (value < 0) reversed[count++] = '-';
  for (std::size_t zeros = count; zeros < width; ++zeros) characters_[length_++] = '0';
  while (count > 0) characters_[length_++] = reversed[--count];
}

}  // namespace korvalto::files
