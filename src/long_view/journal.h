#pragma once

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

// Reads the journal, a CSV file (RFC 4180) of lines "date,weight": an ISO 8601 date and the
// weight as std::from_chars reads a single, each field with blanks around it or in double
// quotes if the hand that edited it wants. Lines end in CR LF or LF alone. A byte-order mark
// at the start, the header line "date,weight" first, and empty lines are no part of it.
JournalReading read_journal(std::string_view bytes);

// The journal's line of `weigh_in`: the ISO 8601 date, a comma, the shortest form of the
// weight, CR LF ("2027-03-07,180.5\r\n").
std::string journal_line(const WeighIn& weigh_in);

}  // namespace korvalto::long_view
