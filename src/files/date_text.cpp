#include "files/date_text.h"

namespace korvalto::files {
namespace {

// `value` with at least `width` digits, zeros in front.
std::string with_leading_zeros(int value, std::size_t width) {
  std::string digits = std::to_string(value);
  if (digits.size() < width) digits.insert(0, width - digits.size(), '0');
  return digits;
}

}  // namespace

std::string date_text(const platform::Date& date) {
  return with_leading_zeros(date.month, 2) + "-" + with_leading_zeros(date.day, 2) + "-" +
         with_leading_zeros(date.year, 4);
}

std::string today_date_text(platform::Clock& clock) {
  return date_text(clock.today());
}

}  // namespace korvalto::files
