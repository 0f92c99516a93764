#include "diary/once_a_day_gate.h"

#include <array>
#include <cstddef>

namespace korvalto::diary {
namespace {

// The part of a file not yet read.
class Rest {
 public:
  explicit Rest(FileStart file) : bytes_(file.bytes), whole_(file.whole) {}

  bool at_end() const { return bytes_.empty(); }
  // Whether the file surely ends here: the bytes read were all of it.
  bool surely_at_end() const { return bytes_.empty() && whole_; }
  char peek() const { return bytes_.front(); }
  void skip() { bytes_.remove_prefix(1); }
  void skip_spaces() {
    while (!at_end() && peek() == ' ') skip();
  }
  std::string_view bytes() const { return bytes_; }

 private:
  std::string_view bytes_;
  bool whole_;
};

bool is_digit(char c) {
  return c >= '0' && c <= '9';
}

// A character a text item may hold here: anything but the control codes (line ends, tabs, the
// end-of-file byte 26, bytes 0), quotes and commas, which the item syntax gives a meaning.
bool is_plain_text(char c) {
  const auto byte = static_cast<unsigned char>(c);
  return byte >= 0x20 && byte != 0x7F && c != '"' && c != ',';
}

// The end of an item's line: a carriage return and line feed, a line feed alone, or the end of
// the file. A line feed followed by a carriage return would take the carriage return with it:
// not recognised.
bool line_end(Rest& rest) {
  if (rest.surely_at_end()) return true;
  if (rest.at_end()) return false;
  if (rest.peek() == '\r') {
    rest.skip();
    if (rest.at_end() || rest.peek() != '\n') return false;
    rest.skip();
    return true;
  }
  if (rest.peek() != '\n') return false;
  rest.skip();
  return rest.surely_at_end() || (!rest.at_end() && rest.peek() != '\r');
}

// A line of printable text with at least one character that is not a space.
bool text_line(Rest& rest) {
  rest.skip_spaces();
  bool seen = false;
  while (!rest.at_end() && is_plain_text(rest.peek())) {
    seen = seen || rest.peek() != ' ';
    rest.skip();
  }
  return seen && line_end(rest);
}

// A line holding one number: an optional minus, one to seven digits, optionally a point and
// up to seven more, blanks around it. Such a number never overflows a single.
bool number_line(Rest& rest) {
  constexpr int most_digits = 7;
  rest.skip_spaces();
  if (!rest.at_end() && rest.peek() == '-') rest.skip();
  int digits = 0;
  while (!rest.at_end() && is_digit(rest.peek())) {
    if (++digits > most_digits) return false;
    rest.skip();
  }
  if (digits == 0) return false;
  if (!rest.at_end() && rest.peek() == '.') {
    rest.skip();
    int decimals = 0;
    while (!rest.at_end() && is_digit(rest.peek())) {
      if (++decimals > most_digits) return false;
      rest.skip();
    }
  }
  rest.skip_spaces();
  return line_end(rest);
}

bool configuration_reads(FileStart configuration) {
  Rest rest(configuration);
  return text_line(rest) && number_line(rest) && text_line(rest) && number_line(rest) &&
         number_line(rest);
}

// "MM-DD-YYYY", as the diary writes its dates; false for a year it could not write in four
// digits.
bool write_date(const platform::Date& date, std::array<char, 10>& text) {
  if (date.year < 0 || date.year > 9999 || date.month < 1 || date.month > 12 || date.day < 1 ||
      date.day > 31) {
    return false;
  }
  const auto digit = [](int value) { return static_cast<char>('0' + value % 10); };
  text = {digit(date.month / 10),  digit(date.month),      '-',
          digit(date.day / 10),    digit(date.day),        '-',
          digit(date.year / 1000), digit(date.year / 100), digit(date.year / 10),
          digit(date.year)};
  return true;
}

// The history's date item, read where the diary writes it: at the very start of the file,
// ended by its line end (or a comma, or the end of the file).
bool history_dated(FileStart history, const platform::Date& today) {
  std::array<char, 10> date{};
  if (!write_date(today, date)) return false;
  const std::string_view expected(date.data(), date.size());
  if (!history.bytes.starts_with(expected)) return false;
  const std::string_view after = history.bytes.substr(expected.size());
  if (after.empty()) return history.whole;
  return after.front() == '\r' || after.front() == '\n' || after.front() == ',';
}

}  // namespace

bool surely_ends_at_the_gate(FileStart configuration, FileStart history,
                             const platform::Date& today) {
  return configuration_reads(configuration) && history_dated(history, today);
}

}  // namespace korvalto::diary
