#pragma once

#include <optional>
#include <string>

#include "files/carried_weights.h"
#include "platform/host_files.h"

namespace korvalto::long_view {

// A weigh-in as a history holds it: the date text the history is written under
// ("MM-DD-YYYY") and the weight.
struct HistoryWeighIn {
  std::string date_text;
  float weight = 0;
};

// Adds `today` to the journal, and first `previous` (the latest weigh-in of the history as it
// stood before the run) when the journal's last lines have no line of its date: so an
// existing diary's journal starts with the day before, and a day whose append failed is added
// the next day. Only the journal's end is read (read_journal_end), however large it is: a date
// that stands only further up is added again, and its later line wins. Either is left out
// where its date text is no date, `previous` where it is of today's date, and `today` where
// the journal's end has it already (a rewrite made again). A new or empty journal starts with
// its header; a last line without its line end is ended first. All of it goes in one append.
// Raises nothing, for memory neither: the history is safe already when this runs, and a
// journal that cannot be read or written stays as it was, or with a last line cut short that
// the reader passes over.
void add_to_journal(platform::HostFiles& host, const std::optional<HistoryWeighIn>& previous,
                    const HistoryWeighIn& today);
// Adds `previous` alone, as add_to_journal() would, `today` telling only its date: for a first
// run, which records the old history's last weigh-in before any of its files takes its place,
// and its own weigh-in once its history has. Raises nothing.
void add_previous_to_journal(platform::HostFiles& host,
                             const std::optional<HistoryWeighIn>& previous,
                             const HistoryWeighIn& today);

// The latest weigh-in of a history as a first run reads an old one: its date line and its
// last weight. Nothing when there is no such history or it holds no weight.
std::optional<HistoryWeighIn> latest_weigh_in(const std::optional<files::CarriedHistory>& history);

}  // namespace korvalto::long_view
