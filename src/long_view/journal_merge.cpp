/*
 * Merges imported weigh-ins into the journal's in one pass over both date-ordered lists, the
 * journal winning a shared date, and writes such a list out as text.
 */
#include "long_view/journal_merge.h"

namespace korvalto::long_view {

JournalMerge merged_journal(const JournalReading& journal, std::span<const WeighIn> imported) {
  JournalMerge merge;
  const std::vector<WeighIn>& kept = journal.weigh_ins;
  merge.weigh_ins.reserve(kept.size() + imported.size());
  auto next_kept = kept.begin();
  for (const WeighIn& weigh_in : imported) {
    while (next_kept != kept.end() && next_kept->day < weigh_in.day) {
      merge.weigh_ins.push_back(*next_kept++);
    }
    if (next_kept != kept.end() && next_kept->day == weigh_in.day) {
      // next_kept stays where it is: the kept weigh-in is copied by a later round of the while
      // loop or by the final insert.
      ++merge.already_there;
      continue;
    }
    if (merge.added++ == 0) merge.first_added = weigh_in.day;
    merge.last_added = weigh_in.day;
    merge.weigh_ins.push_back(weigh_in);
  }
  merge.weigh_ins.insert(merge.weigh_ins.end(), next_kept, kept.end());
  return merge;
}

std::string journal_text(std::span<const WeighIn> weigh_ins) {
  std::string text = std::string(journal_header) + "\r\n";
  for (const WeighIn& weigh_in : weigh_ins) text += journal_line(weigh_in);
  return text;
}

}  // namespace korvalto::long_view
