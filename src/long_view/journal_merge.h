#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <vector>

#include "long_view/calendar_day.h"
#include "long_view/journal.h"

namespace korvalto::long_view {

// What bringing weigh-ins into the journal makes of it.
struct JournalMerge {
  // The new journal's: every weigh-in of the journal as its reader keeps it, and every one
  // brought in of a date the journal has not, in date order, one for each date.
  std::vector<WeighIn> weigh_ins;
  std::size_t added = 0;          // the weigh-ins brought in of a date the journal had not
  std::size_t already_there = 0;  // those of a date it had, which keeps the journal's weight
  CalendarDay first_added{};      // where added > 0: the earliest date added
  CalendarDay last_added{};       // and the latest

  // Nothing added: the journal stays as it is and need not be written (a file brought in
  // again changes nothing).
  bool nothing_added() const { return added == 0; }

  bool operator==(const JournalMerge&) const = default;
};

// `imported` (in date order, one for each date, as ImportReading::weigh_ins) brought into
// `journal`: a date the journal holds keeps what was weighed in the diary. Lines the journal's
// reader passed over (JournalReading::skipped_lines) have no part in these weigh-ins; the import
// keeps them after them (write_journal(), journal_file.h).
JournalMerge merged_journal(const JournalReading& journal, std::span<const WeighIn> imported);

// The whole journal of `weigh_ins`: its header line "date,weight", then journal_line() of each,
// in their order.
std::string journal_text(std::span<const WeighIn> weigh_ins);

}  // namespace korvalto::long_view
