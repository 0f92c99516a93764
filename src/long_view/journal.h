#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "long_view/calendar_day.h"

namespace korvalto::long_view {

// The journal of every weigh-in, beside the diary's other files.
inline constexpr std::string_view journal_name = "KORVALTO.CSV";
// Its first line.
inline constexpr std::string_view journal_header = "date,weight";

// One weigh-in of the journal: its date and the weight.
struct WeighIn {
  CalendarDay day;
  float weight = 0;

  bool operator==(const WeighIn&) const = default;
};

// What the reader makes of the journal's bytes.
struct JournalReading {
  // In date order, one for each date: where a date is given twice, the later line.
  std::vector<WeighIn> weigh_ins;
  // The lines that hold no weigh-in and were passed over: lines it cannot read, and a last
  // line without its line end (an append cut short, or a hand edit not yet finished).
  int skipped_lines = 0;

  // The weigh-in of `day`, or nullptr.
  const WeighIn* on(CalendarDay day) const;
};

// A line longer than this (its line end and a byte-order mark aside) holds no weigh-in: the
// reader passes over it without keeping it, so that a journal of one endless line (a file of
// zeros) costs no more memory than any other.
inline constexpr std::size_t longest_journal_line = 4096;

// Reads the journal as a stream, a piece at a time: a CSV file (RFC 4180) of lines
// "date,weight": an ISO 8601 date and the weight as std::from_chars reads a single, each field
// with blanks around it or in double quotes if the hand that edited it wants. Lines end in
// CR LF or LF alone. A byte-order mark at the start, the header line "date,weight" first, and
// empty lines are no part of it. It holds one line and one weigh-in for each date, never the
// file's bytes.
class JournalReader {
 public:
  // Where the bytes fed begin.
  enum class Start {
    file_start,   // the journal's first byte
    inside_file,  // somewhere further on (the end of a large journal): what comes before the
                  // first line end is a piece of a line, passed over without a count, and no
                  // header is looked for
  };
  // Takes each line that the reader passes over (every one skipped_lines counts, none else)
  // as it is read: its bytes without the line end (CR LF, LF, or at the end of the bytes a
  // carriage return alone) and without a byte-order mark, in one or more pieces, the last
  // with `line_ends` true. A line longer than longest_journal_line comes piece by piece as it
  // is fed, never held whole.
  using PassedOver = std::function<void(std::string_view bytes, bool line_ends)>;

  explicit JournalReader(Start start = Start::file_start, PassedOver passed_over = {});

  // Takes the next bytes of the journal, cut anywhere.
  void feed(std::string_view bytes);
  // What the bytes fed hold, a last line without its line end included. Once, after the last
  // feed.
  JournalReading finish();

 private:
  // The line that has just ended (line_ without its line feed).
  void end_line();
  // Hands a piece of a line too long to hold to passed_over_, a carriage return at its end
  // held back until the next piece tells whether it ends the line.
  void pass_on_overlong(std::string_view piece);
  // The line read so far without a byte-order mark where it is the file's first.
  std::string_view line_without_mark() const;

  std::string line_;       // the line read so far, while it is not too long
  bool overlong_ = false;  // the line read so far is longer than longest_journal_line
  bool piece_of_a_line_;   // the bytes so far are the end of a line that began before them
  bool first_line_;        // the line read so far is the file's first
  std::map<CalendarDay, float> by_day_;
  int skipped_lines_ = 0;
  PassedOver passed_over_;
  bool carriage_return_held_ = false;  // a too long line's last piece ended in one
};

// Reads `bytes`, a whole journal, as the reader does.
JournalReading read_journal(std::string_view bytes);

// The journal's line of `weigh_in`: the ISO 8601 date, a comma, the shortest form of the
// weight, CR LF ("2027-03-07,180.5\r\n").
std::string journal_line(const WeighIn& weigh_in);

}  // namespace korvalto::long_view
