/*
 * Adds up to two lines to the journal after reading only its end to see what stands there. Both
 * public functions share one helper, and a flag tells whether today's own weigh-in goes in too.
 */
#include "long_view/journal_append.h"

#include <new>
#include <span>
#include <string_view>

#include "files/carried_weights.h"
#include "long_view/calendar_day.h"
#include "long_view/journal.h"
#include "long_view/journal_file.h"

namespace korvalto::long_view {

namespace {

// What add_to_journal() adds; today's weigh-in left out unless `with_today`.
void add_weigh_ins(platform::HostFiles& host, const std::optional<HistoryWeighIn>& previous,
                   const HistoryWeighIn& today, bool with_today) {
  const std::optional<CalendarDay> today_day = day_of_date_text(today.date_text);
  // Without a readable date for today nothing is added, the previous weigh-in included, as its
  // date could not be compared.
  if (!today_day) return;
  try {
    const JournalEnd end = read_journal_end(host);
    const JournalReading& reading = end.reading;
    std::string lines;
    if (previous) {
      const std::optional<CalendarDay> day = day_of_date_text(previous->date_text);
      // Only the date counts here: a line of that day with another weight stays as it is.
      if (day && *day != *today_day && reading.on(*day) == nullptr) {
        lines += journal_line({*day, previous->weight});
      }
    }
    const WeighIn* recorded = reading.on(*today_day);
    // Today's weight is compared too: with 180.5 in the journal and 181 now, a second line is
    // added.
    if (with_today && (recorded == nullptr || recorded->weight != today.weight)) {
      lines += journal_line({*today_day, today.weight});
    }
    // Comes before the header is put in front, so a journal is never started with a header alone.
    if (lines.empty()) return;
    if (end.empty) {
      lines.insert(0, std::string(journal_header) + "\r\n");
    } else if (!end.ends_with_line_end) {
      // Otherwise the first new line would run on from the unfinished one, and both would be lost
      // to the reader.
      lines.insert(0, "\r\n");
    }
    host.append(std::string(journal_name), std::as_bytes(std::span(lines)));
  } catch (const platform::HostError&) {
    // Nothing more to do today: tomorrow's append adds this weigh-in as its previous one.
  } catch (const std::bad_alloc&) {
    // The same for memory the day cannot spare: the journal is never worth an error.
  }
}

}  // namespace

void add_to_journal(platform::HostFiles& host, const std::optional<HistoryWeighIn>& previous,
                    const HistoryWeighIn& today) {
  add_weigh_ins(host, previous, today, true);
}

void add_previous_to_journal(platform::HostFiles& host,
                             const std::optional<HistoryWeighIn>& previous,
                             const HistoryWeighIn& today) {
  // Without a previous weigh-in the journal is not even opened.
  if (previous) add_weigh_ins(host, previous, today, false);
}

std::optional<HistoryWeighIn> latest_weigh_in(const std::optional<files::CarriedHistory>& history) {
  if (!history || history->weights.empty()) return std::nullopt;
  return HistoryWeighIn{history->date_line, history->weights.back().value()};
}

}  // namespace korvalto::long_view
