// The import reader over arbitrary file bytes, in a time zone the first byte chooses. The
// reading does not depend on where the bytes are cut (one at a time, three at a time, at a
// point the input chooses); its weigh-ins are in date order, one for each date, none after
// today, each weight finite and above zero; a refusal holds none; the skipped rows it names
// are the first of their count, in line order, their text bounded and without a line end.
// Brought into an empty journal and into the input read as a journal, the weigh-ins merge
// into a journal in date order that keeps the journal's own, and the same again adds nothing;
// the new journal's text reads back as its weigh-ins. The whole import, on files in memory with
// the input as the file and as the journal, leaves a journal that reads as the merge, its lines
// without a weigh-in no weigh-ins still, and a second import changes nothing.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>
#include <vector>

#include "diary/journal_import.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "long_view/import_reader.h"
#include "long_view/journal.h"
#include "long_view/journal_merge.h"
#include "support/fake_platform.h"
#include "support/memory_host_files.h"

namespace korvalto::fuzz {
namespace {

using long_view::CalendarDay;
using long_view::ImportReading;
using long_view::WeighIn;

constexpr CalendarDay today{std::chrono::year{2027} / 3 / 7};

// A zone `offset` hours from UTC that, as a platform with a 32-bit time might, places no
// instant before 1901.
long_view::LocalTimeOf zone(std::chrono::hours offset) {
  return [offset](std::chrono::sys_seconds instant) -> std::optional<long_view::LocalTime> {
    if (instant < std::chrono::sys_days{std::chrono::year{1901} / 12 / 14}) return std::nullopt;
    const auto local = instant + offset;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    return long_view::LocalTime{day, local - day};
  };
}

ImportReading read_in_pieces(std::string_view bytes, std::size_t piece,
                             const long_view::LocalTimeOf& local_time) {
  long_view::ImportReader reader(today, local_time);
  for (std::size_t at = 0; at < bytes.size(); at += piece) reader.feed(bytes.substr(at, piece));
  return reader.finish();
}

bool in_date_order_one_a_date(std::span<const WeighIn> weigh_ins) {
  return std::adjacent_find(weigh_ins.begin(), weigh_ins.end(),
                            [](const WeighIn& a, const WeighIn& b) { return a.day >= b.day; }) ==
         weigh_ins.end();
}

void check_skipped(const long_view::SkippedRows& rows, bool after_today) {
  check(rows.count >= 0, "a count of skipped rows is not negative");
  check(rows.first.size() == std::min<std::size_t>(static_cast<std::size_t>(rows.count),
                                                   long_view::named_skipped_rows),
        "the skipped rows named are the first of their count");
  std::int64_t previous_line = 0;
  for (const long_view::SkippedRow& row : rows.first) {
    check(row.line > previous_line, "the skipped rows are named in line order");
    previous_line = row.line;
    check((row.problem == long_view::RowProblem::after_today) == after_today,
          "a row is named among the rows of its problem");
    check(row.text.size() <= long_view::kept_text_bytes, "a row's text is bounded");
    check(row.text.find('\n') == std::string::npos, "a row's text holds no line feed");
    check(row.text.find('\0') == std::string::npos, "a row's text holds no byte 0");
    check(!after_today || row.text.empty(), "a row after today shows no text");
  }
}

void check_reading(const ImportReading& reading) {
  const std::vector<WeighIn>& weigh_ins = reading.weigh_ins;
  check(in_date_order_one_a_date(weigh_ins), "the weigh-ins are in date order, one a date");
  for (const WeighIn& weigh_in : weigh_ins) {
    check(std::isfinite(weigh_in.weight) && weigh_in.weight > 0,
          "a weight is finite and above zero");
    check(weigh_in.day <= today, "no weigh-in is after today");
    check(weigh_in.day >= CalendarDay{std::chrono::year{0} / 1 / 1}, "a weigh-in's year is 0 on");
  }
  check(reading.weight_column_name.size() <= long_view::kept_text_bytes,
        "the weight column's name is bounded");
  if (reading.refusal != long_view::ImportRefusal::none) {
    check(weigh_ins.empty(), "a refusal holds no weigh-in");
    return;
  }
  check(reading.weight_column > 0, "a reading names the column it took");
  check_skipped(reading.unreadable, false);
  check_skipped(reading.after_today, true);
}

void check_merge(const long_view::JournalReading& journal, std::span<const WeighIn> imported) {
  const long_view::JournalMerge merge = long_view::merged_journal(journal, imported);
  check(in_date_order_one_a_date(merge.weigh_ins), "the new journal is in date order");
  check(merge.added + merge.already_there == imported.size(),
        "each weigh-in brought in is added or there already");
  check(merge.weigh_ins.size() == journal.weigh_ins.size() + merge.added,
        "the new journal is the journal and what was added");
  for (const WeighIn& kept : journal.weigh_ins) {
    const auto found =
        std::lower_bound(merge.weigh_ins.begin(), merge.weigh_ins.end(), kept.day,
                         [](const WeighIn& w, CalendarDay day) { return w.day < day; });
    check(found != merge.weigh_ins.end() && *found == kept, "the journal's weigh-ins are kept");
  }
  if (merge.added > 0) {
    check(merge.first_added <= merge.last_added, "the first date added is the earliest");
  }
  const std::string text = long_view::journal_text(merge.weigh_ins);
  const long_view::JournalReading written = long_view::read_journal(text);
  check(written.weigh_ins == merge.weigh_ins && written.skipped_lines == 0,
        "the new journal reads back as its weigh-ins");
  const long_view::JournalMerge again = long_view::merged_journal(written, imported);
  check(again.nothing_added() && again.weigh_ins == merge.weigh_ins,
        "the same weigh-ins brought in again add nothing");
}

// The import of `bytes` into a diary whose journal is `bytes` too, twice, in a zone `offset`
// hours from UTC that places every instant.
void check_import(std::string_view bytes, std::chrono::hours offset) {
  const std::string journal_name(long_view::journal_name);
  testing::MemoryHostFiles files;
  files.put("KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n");
  files.put(journal_name, std::string(bytes));
  files.put_outside("export.csv", std::string(bytes));
  testing::FixedClock clock;
  clock.utc_offset = offset;
  testing::FakeProcess process;
  const long_view::JournalReading journal = long_view::read_journal(bytes);
  const auto everywhere = [offset](std::chrono::sys_seconds instant) {
    const auto local = instant + offset;
    const auto day = std::chrono::floor<std::chrono::days>(local);
    return std::optional<long_view::LocalTime>{long_view::LocalTime{day, local - day}};
  };
  const ImportReading reading = long_view::read_import(bytes, today, everywhere);
  const auto run = [&] {
    return diary::import_weigh_ins("export.csv", files.open_outside("export.csv"), files, clock,
                                   process);
  };
  const diary::ImportOutput first = run();
  const std::string after = files.bytes(journal_name).value_or("");
  if (reading.refusal != long_view::ImportRefusal::none) {
    check(first.exit_code == 1 && after == bytes, "a refused import touches no journal");
    return;
  }
  check(first.exit_code == 0, "a file that reads is imported");
  const long_view::JournalMerge merge = long_view::merged_journal(journal, reading.weigh_ins);
  if (merge.nothing_added()) {
    check(after == bytes, "an import that adds nothing leaves the journal as it was");
  }
  const long_view::JournalReading written = long_view::read_journal(after);
  check(written.weigh_ins == merge.weigh_ins, "the new journal reads as the merge");
  check(merge.nothing_added() || written.skipped_lines == journal.skipped_lines,
        "the journal's lines without a weigh-in are kept, and stay no weigh-ins");
  const diary::ImportOutput second = run();
  check(second.exit_code == 0 && files.bytes(journal_name).value_or("") == after,
        "a second import changes nothing");
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvalto;
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  const int offset = size > 0 ? data[0] % 27 - 13 : 1;
  const long_view::LocalTimeOf local_time = fuzz::zone(std::chrono::hours{offset});
  const long_view::ImportReading whole = long_view::read_import(bytes, fuzz::today, local_time);
  fuzz::check_reading(whole);
  for (const std::size_t piece : {std::size_t{1}, std::size_t{3}}) {
    fuzz::check(fuzz::read_in_pieces(bytes, piece, local_time) == whole,
                "the reading does not depend on where the bytes are cut");
  }
  if (size > 1) {
    const std::size_t cut = data[size - 1] % size;
    long_view::ImportReader reader(fuzz::today, local_time);
    reader.feed(bytes.substr(0, cut));
    reader.feed(bytes.substr(cut));
    fuzz::check(reader.finish() == whole, "the reading does not depend on where the bytes are cut");
  }
  fuzz::check_merge(long_view::read_journal(""), whole.weigh_ins);
  fuzz::check_merge(long_view::read_journal(bytes), whole.weigh_ins);
  fuzz::check_import(bytes, std::chrono::hours{offset});
  return 0;
}
