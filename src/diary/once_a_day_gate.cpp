#include "diary/once_a_day_gate.h"

#include <array>
#include <cstddef>
#include <optional>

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

// A byte a text item may hold here: anything but the bytes that end an item (the line ends,
// a comma, the end-of-file byte 26) and those that the diary never writes in a name (a tab,
// byte 0). A quoted text holds commas as well.
bool is_plain_text(char c) {
  return c != '\r' && c != '\n' && c != ',' && c != '\x1a' && c != '\t' && c != '\0';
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

// A text in double quotes on one line, then spaces up to the line end: the form a name with a
// comma is written in.
bool quoted_text_line(Rest& rest) {
  rest.skip();  // the opening quote
  while (!rest.at_end() && rest.peek() != '"') {
    if (!is_plain_text(rest.peek()) && rest.peek() != ',') return false;
    rest.skip();
  }
  if (rest.at_end()) return false;
  rest.skip();  // the closing quote
  rest.skip_spaces();
  return line_end(rest);
}

// A text item on a line of its own, as the first run writes a name: plain text that does not
// start with a double quote (a double quote further on is only a character), or a quoted text;
// spaces around it. An empty one ends at its line end: at the end of the file there is no item.
bool text_line(Rest& rest) {
  rest.skip_spaces();
  if (!rest.at_end() && rest.peek() == '"') return quoted_text_line(rest);
  bool any = false;
  while (!rest.at_end() && is_plain_text(rest.peek())) {
    any = true;
    rest.skip();
  }
  if (!any && rest.at_end()) return false;
  return line_end(rest);
}

// The count of the digits that follow, up to `most`; nothing for more.
std::optional<int> digits(Rest& rest, int most) {
  int count = 0;
  while (!rest.at_end() && is_digit(rest.peek())) {
    if (++count > most) return std::nullopt;
    rest.skip();
  }
  return count;
}

// A line holding one number as the printed number form writes it, or as it is typed: an
// optional minus, up to seven digits before a point and up to seven after it (one at least),
// and an optional exponent, "E", a sign and one or two digits; blanks around it. The digits
// before the point and a positive exponent add up to 38 at most, so such a number stays below
// 10^38 and never overflows a single.
bool number_line(Rest& rest) {
  constexpr int most_digits = 7;
  constexpr int largest_power = 38;
  rest.skip_spaces();
  if (!rest.at_end() && rest.peek() == '-') rest.skip();
  const std::optional<int> whole = digits(rest, most_digits);
  std::optional<int> fraction = 0;
  if (!rest.at_end() && rest.peek() == '.') {
    rest.skip();
    fraction = digits(rest, most_digits);
  }
  if (!whole || !fraction || *whole + *fraction == 0) return false;
  if (!rest.at_end() && rest.peek() == 'E') {
    rest.skip();
    bool negative = false;
    if (!rest.at_end() && (rest.peek() == '+' || rest.peek() == '-')) {
      negative = rest.peek() == '-';
      rest.skip();
    }
    int power = 0;
    int power_digits = 0;
    while (!rest.at_end() && is_digit(rest.peek())) {
      if (++power_digits > 2) return false;
      power = power * 10 + (rest.peek() - '0');
      rest.skip();
    }
    if (power_digits == 0 || (!negative && *whole + power > largest_power)) return false;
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
