/*
 * Checks how weigh-ins brought in from elsewhere are merged into a journal that was read, and how
 * the result is written as text. read_journal turns bytes into weigh-ins, merged_journal adds the
 * imported dates the journal lacks, and journal_text writes the merged list for read_journal to
 * take again. The tests follow that circle and need no files.
 */
#include "long_view/journal_merge.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "long_view/journal.h"

namespace korvalto::long_view {
namespace {

CalendarDay march(unsigned day) {
  return CalendarDay{std::chrono::year{2027} / 3 / day};
}

// Builds the expected merge, which is compared as a whole. The defaults describe an import that
// added nothing: both counts zero and both dates value-initialized, so merged_journal has to leave
// the dates like that too.
JournalMerge merge_of(std::vector<WeighIn> weigh_ins, std::size_t added = 0,
                      std::size_t already_there = 0, CalendarDay first_added = {},
                      CalendarDay last_added = {}) {
  JournalMerge merge;
  merge.weigh_ins = std::move(weigh_ins);
  merge.added = added;
  merge.already_there = already_there;
  merge.first_added = first_added;
  merge.last_added = last_added;
  return merge;
}

// On a shared date the journal's weight stays and the imported one is only counted: 999 for the
// 3rd is dropped in favour of 185, giving three added and one already there.
TEST(MergedJournal, KeepsTheJournalsDatesAndAddsTheRestInDateOrder) {
  const struct {
    const char* name;
    std::string journal;
    std::vector<WeighIn> imported;
    JournalMerge merge;
  } cases[] = {
      {"dates before, between, on and after the journal's",
       "date,weight\r\n2027-03-03,185\r\n2027-03-05,184\r\n",
       {{march(1), 187}, {march(3), 999}, {march(4), 184.5f}, {march(9), 183}},
       merge_of(
           {{march(1), 187}, {march(3), 185}, {march(4), 184.5f}, {march(5), 184}, {march(9), 183}},
           3, 1, march(1), march(9))},
      {"a new journal",
       "",
       {{march(1), 187}, {march(2), 186}},
       merge_of({{march(1), 187}, {march(2), 186}}, 2, 0, march(1), march(2))},
      // The journal's reading: its later line of a date, its lines in date order.
      {"a journal edited by hand",
       "2027-03-05,184\r\n2027-03-03,190\r\n2027-03-03,185\r\n",
       {{march(4), 184.5f}},
       merge_of({{march(3), 185}, {march(4), 184.5f}, {march(5), 184}}, 1, 0, march(4), march(4))},
      {"every date there already",
       "date,weight\r\n2027-03-03,185\r\n2027-03-05,184\r\n",
       {{march(3), 180}, {march(5), 180}},
       merge_of({{march(3), 185}, {march(5), 184}}, 0, 2)},
      {"nothing brought in", "date,weight\r\n2027-03-03,185\r\n", {}, merge_of({{march(3), 185}})},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JournalMerge merge = merged_journal(read_journal(c.journal), c.imported);
    EXPECT_EQ(merge, c.merge);
    EXPECT_EQ(merge.nothing_added(), c.merge.added == 0);
  }
}

// The new journal read back is what was merged, and the same file brought in again adds
// nothing: the journal need not be written a second time.
TEST(MergedJournal, BringingTheSameWeighInsInAgainChangesNothing) {
  // The 4th is already in the journal with 185, so the first merge adds only the 1st and the 6th.
  // 183.3 has no exact binary form, so the comparison after reading back needs text that restores
  // the same float.
  const std::vector<WeighIn> imported = {{march(1), 187}, {march(4), 184.5f}, {march(6), 183.3f}};
  const JournalMerge first =
      merged_journal(read_journal("date,weight\r\n2027-03-04,185\r\n"), imported);
  ASSERT_FALSE(first.nothing_added());
  const std::string journal = journal_text(first.weigh_ins);
  const JournalReading reading = read_journal(journal);
  EXPECT_EQ(reading.weigh_ins, first.weigh_ins);
  // A count of zero shows that the reader accepts every line written, the header included.
  EXPECT_EQ(reading.skipped_lines, 0);
  const JournalMerge second = merged_journal(reading, imported);
  EXPECT_TRUE(second.nothing_added());
  // The second time all three imported dates are found, also the two that the first merge added.
  EXPECT_EQ(second.already_there, imported.size());
  EXPECT_EQ(second.weigh_ins, first.weigh_ins);
}

TEST(JournalText, IsTheHeaderThenALineForEachWeighIn) {
  EXPECT_EQ(journal_text({}), "date,weight\r\n");
  // 1e7 comes out as 1e+07 because that is shorter than 10000000.
  const std::vector<WeighIn> weigh_ins = {{march(1), 187}, {march(4), 184.5f}, {march(6), 1e7f}};
  EXPECT_EQ(journal_text(weigh_ins),
            "date,weight\r\n2027-03-01,187\r\n2027-03-04,184.5\r\n2027-03-06,1e+07\r\n");
}

}  // namespace
}  // namespace korvalto::long_view
