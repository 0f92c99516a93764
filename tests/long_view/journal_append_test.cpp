/*
 * Checks what a day's weigh-in does to the journal, over host files held in memory. add_to_journal
 * gets the previous weigh-in and today's, looks for their dates at the journal's end, and appends
 * what is missing in one write; when nothing is missing or the host refuses, the file keeps its
 * bytes. The tests compare the whole file byte for byte, so line ends and line order count. The
 * last test covers the history's side: latest_weigh_in takes the date line and the last weight
 * from the history's carried weights.
 */
#include "long_view/journal_append.h"

#include <gtest/gtest.h>

#include <string>

#include "long_view/journal.h"
#include "long_view/journal_file.h"
#include "support/memory_host_files.h"
#include "support/utf16_text.h"

namespace korvalto::long_view {
namespace {

using namespace std::string_literals;
using testing::MemoryHostFiles;

// The dates are in the history's month-day-year form while the journal's lines carry ISO dates, so
// the expected bytes also prove the conversion: 03-06-2027 has to come out as 2027-03-06.
const HistoryWeighIn yesterday{"03-06-2027", 180};
const HistoryWeighIn today{"03-07-2027", 179.5f};

struct AppendCase {
  const char* name;
  std::optional<std::string> journal;  // before the append; nothing: no journal
  std::optional<HistoryWeighIn> previous;
  std::string expected;
};

// The two days are looked up separately. A journal that has today but lacks the day before
// therefore gets the earlier date after the later one, which the reader tolerates because it sorts
// by date.
TEST(AddToJournal, AddsTheDayAndThePreviousWeighInWhereItIsMissing) {
  const AppendCase cases[] = {
      {"no journal yet", std::nullopt, yesterday,
       "date,weight\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      {"an empty journal", "", yesterday, "date,weight\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      {"a history without a weight", std::nullopt, std::nullopt,
       "date,weight\r\n2027-03-07,179.5\r\n"},
      {"the previous weigh-in there already", "date,weight\r\n2027-03-06,180\r\n", yesterday,
       "date,weight\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      // A line corrected by hand stays corrected.
      {"the previous date there with another weight", "date,weight\r\n2027-03-06,181\r\n",
       yesterday, "date,weight\r\n2027-03-06,181\r\n2027-03-07,179.5\r\n"},
      {"a failed day healed", "date,weight\r\n2027-03-04,182\r\n", yesterday,
       "date,weight\r\n2027-03-04,182\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      {"a history date edited into no date", std::nullopt, HistoryWeighIn{"yesterday", 180},
       "date,weight\r\n2027-03-07,179.5\r\n"},
      {"a history of today (a first run after the day's weigh-in)", std::nullopt,
       HistoryWeighIn{"03-07-2027", 181}, "date,weight\r\n2027-03-07,179.5\r\n"},
      // The torn line stays a line of its own that the reader passes over, and the day before
      // it comes again after it.
      {"a last line cut short", "date,weight\r\n2027-03-05,181\r\n2027-03-06,18", yesterday,
       "date,weight\r\n2027-03-05,181\r\n2027-03-06,18\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      {"a journal written with line feeds", "date,weight\n2027-03-06,180\n", yesterday,
       "date,weight\n2027-03-06,180\n2027-03-07,179.5\r\n"},
      {"a rewrite made again: the day is there", "date,weight\r\n2027-03-07,179.5\r\n", yesterday,
       "date,weight\r\n2027-03-07,179.5\r\n2027-03-06,180\r\n"},
  };
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHostFiles files;
    // Without a journal the name is not put at all, so the append has to create the file; an empty
    // string puts a file of zero bytes. Both must come out starting with the header.
    if (c.journal) files.put("KORVALTO.CSV", *c.journal);
    add_to_journal(files, c.previous, today);
    EXPECT_EQ(files.bytes("KORVALTO.CSV"), c.expected);
    // One append of all of it.
    EXPECT_EQ(files.write_sizes("KORVALTO.CSV").size(), 1u);
  }
}

TEST(AddToJournal, AddsNothingWhenTheJournalHasItAll) {
  MemoryHostFiles files;
  const std::string journal = "date,weight\r\n2027-03-06,180\r\n2027-03-07,179.5\r\n";
  files.put("KORVALTO.CSV", journal);
  add_to_journal(files, yesterday, today);
  EXPECT_EQ(files.bytes("KORVALTO.CSV"), journal);
  // Equal bytes alone would not rule out an append of nothing; the empty list of writes does.
  EXPECT_TRUE(files.write_sizes("KORVALTO.CSV").empty());
}

// A journal of many years: the day reads its end alone, so a date that stands only further
// up is added again, and its later line is the one that counts.
TEST(AddToJournal, ReadsOnlyTheJournalsEnd) {
  // The 181 at the top differs from yesterday's 180, so the weight read back at the end tells
  // which of the two lines counted.
  std::string years = "date,weight\r\n2027-03-06,181\r\n";
  // The filler must hold neither tested date. The years run from 2010 to 2019 and the days from 10
  // to 27 of January, so every line is a real date of 16 bytes: day 365 gives 2011-01-15.
  for (int day = 0; years.size() < 1'000'000; ++day) {
    years += "20" + std::to_string(10 + day / 365 % 10) + "-01-" + std::to_string(10 + day % 18) +
             ",185\r\n";
  }
  const struct {
    const char* name;
    std::string journal;
    std::string added;
  } cases[] = {
      {"the day before in the last lines", years + "2027-03-06,180\r\n", "2027-03-07,179.5\r\n"},
      {"the day before only further up", years, "2027-03-06,180\r\n2027-03-07,179.5\r\n"},
      {"a torn last line", years + "2027-03-06,180\r\n2027-03-07,17", "\r\n2027-03-07,179.5\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHostFiles files;
    files.put("KORVALTO.CSV", c.journal);
    add_to_journal(files, yesterday, today);
    EXPECT_EQ(files.bytes("KORVALTO.CSV"), c.journal + c.added);
    // This limit is what proves that the file of about a million bytes was not read from its
    // start.
    EXPECT_LE(files.bytes_read(), journal_end_size);
    // Reads the whole journal, unlike the append. Where 2027-03-06 stands both at the top with 181
    // and at the end with 180, the later line has to win.
    const JournalReading reading = read_journal(*files.bytes("KORVALTO.CSV"));
    ASSERT_NE(reading.on(CalendarDay{std::chrono::year{2027} / 3 / 6}), nullptr);
    EXPECT_EQ(reading.on(CalendarDay{std::chrono::year{2027} / 3 / 6})->weight, 180);
  }
}

TEST(AddToJournal, AJournalThatCannotBeReadOrWrittenStaysAsItWasAndNothingIsRaised) {
  using Operation = MemoryHostFiles::Operation;
  const struct {
    const char* name;
    Operation operation;
    platform::HostAnswer answer;
  } cases[] = {
      {"a full disk", Operation::append, platform::HostAnswer::disk_full},
      {"a device failure", Operation::append, platform::HostAnswer::device_error},
      {"a journal that cannot be opened", Operation::open_for_reading,
       platform::HostAnswer::access_denied},
      {"a read that fails", Operation::read, platform::HostAnswer::device_error},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHostFiles files;
    // Neither tested day is in this journal, so an append is really attempted and the failure set
    // below is reached.
    files.put("KORVALTO.CSV", "date,weight\r\n2027-03-05,181\r\n");
    files.fail(c.operation, "KORVALTO.CSV", c.answer);
    EXPECT_NO_THROW(add_to_journal(files, yesterday, today));
    EXPECT_EQ(files.bytes("KORVALTO.CSV"), "date,weight\r\n2027-03-05,181\r\n");
  }
  // Put under a lower-case name and asked for in capitals, so this also relies on the files in
  // memory matching names whatever their case.
  MemoryHostFiles read_only;
  read_only.put("korvalto.csv", "date,weight\r\n");
  read_only.make_read_only("KORVALTO.CSV");
  EXPECT_NO_THROW(add_to_journal(read_only, yesterday, today));
  EXPECT_EQ(read_only.bytes("KORVALTO.CSV"), "date,weight\r\n");
}

TEST(LatestWeighIn, IsTheHistorysDateLineAndItsLastWeight) {
  const struct {
    const char* name;
    std::optional<std::string> history;
    // Nothing here means that no weigh-in may be found; the weight beside it is then not compared.
    std::optional<std::string> date_text;
    float weight;
  } cases[] = {
      {"a history", "03-01-2027\r\n 181 \r\n 182.5 \r\n", "03-01-2027", 182.5f},
      {"blanks around the date", "  03-01-2027  \r\n 181 \r\n", "03-01-2027", 181},
      {"a byte 0 after the last line end", "03-01-2027\r\n 181 \r\n 182.5 \r\n\0"s, "03-01-2027",
       182.5f},
      {"saved as UTF-16", testing::saved_as_utf16("03-01-2027\r\n 181 \r\n 182.5 \r\n"),
       "03-01-2027", 182.5f},
      {"the date alone", "03-01-2027\r\n", std::nullopt, 0},
      {"no history", std::nullopt, std::nullopt, 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    MemoryHostFiles files;
    if (c.history) files.put("KORVALTO.DAT", *c.history);
    const auto found = latest_weigh_in(files::carried_weights(files, "KORVALTO.DAT"));
    // Ends the test on a mismatch, so that past the next line both the result and the expected
    // date have a value to dereference.
    ASSERT_EQ(found.has_value(), c.date_text.has_value());
    if (!found) continue;
    EXPECT_EQ(found->date_text, *c.date_text);
    EXPECT_EQ(found->weight, c.weight);
  }
}

}  // namespace
}  // namespace korvalto::long_view
