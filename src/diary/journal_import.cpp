/*
 * Brings the weigh-ins of an outside file into the journal and answers with the texts for both
 * output streams and an exit code. import_weigh_ins() runs the stages in a fixed order: take the
 * lock, check the diary, read the journal, read the file, merge, write. A stage that cannot go on
 * throws Refused, which import_weigh_ins() turns into one error line. The journal is replaced only
 * by the commit at the end of the writing, so a refusal before that leaves the old one standing.
 */
#include "diary/journal_import.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "diary/diary.h"
#include "errors/message_table.h"
#include "errors/raised_error.h"
#include "files/channel.h"
#include "files/host_answer_codes.h"
#include "files/terminal_safe_text.h"
#include "long_view/calendar_day.h"
#include "long_view/diary_directory.h"
#include "long_view/import_reader.h"
#include "long_view/journal.h"
#include "long_view/journal_file.h"
#include "long_view/journal_merge.h"

namespace korvalto::diary {
namespace {

constexpr std::size_t block_size = 65536;

// An import that did not happen: one line on standard error, exit code 1.
struct Refused {
  std::string line;  // without the program's name and the line end
};

// Adds the program's name and the line end that Refused leaves out; standard output stays empty.
ImportOutput refused(const std::string& line) {
  return {"", "korvalto: " + line + "\n", 1};
}

// The two wordings carry their verb along, so that it agrees with the count: 1 gives "1 date was",
// while 0 and 2 take "dates were".
std::string counted(std::int64_t count, std::string_view one, std::string_view more) {
  return std::to_string(count) + " " + std::string(count == 1 ? one : more);
}

// The operation helps to choose the error code and so the words; a caller has to pass the one that
// failed.
std::string host_words(files::FileOperation operation, platform::HostAnswer answer) {
  return std::string(errors::error_message(files::error_code_for(operation, answer)));
}

long_view::CalendarDay day_of(const platform::Date& date) {
  return long_view::CalendarDay{std::chrono::year{date.year} / static_cast<unsigned>(date.month) /
                                static_cast<unsigned>(date.day)};
}

// The clock's placing of an instant, as the import reader asks for it.
long_view::LocalTimeOf local_time_on(platform::Clock& clock) {
  // The function returned holds the clock by reference, so the clock must outlive every reader
  // that uses it.
  return [&clock](std::chrono::sys_seconds instant) -> std::optional<long_view::LocalTime> {
    const std::optional<platform::LocalDateTime> local = clock.local_time(instant);
    // An instant the clock cannot place stays without a day; none is made up for it.
    if (!local) return std::nullopt;
    return long_view::LocalTime{day_of(local->date), std::chrono::seconds{local->seconds}};
  };
}

// The diary of the current directory: a configuration that reads, as the day's start reads it.
void check_the_diary(platform::HostFiles& files, const platform::Process& process) {
  files::Channel channel(files);
  // The refusal comes back as a text, not as an exception. It is thrown as Refused below, so that
  // it ends the import like the other refusals.
  const std::optional<std::string> refusal =
      long_view::refusal_without_a_diary(channel, process, "cannot import");
  if (!refusal) return;
  channel.close();
  throw Refused{*refusal};
}

long_view::JournalReading read_the_journal(platform::HostFiles& files) {
  try {
    return long_view::read_journal_file(files);
  } catch (const platform::HostError& failure) {
    // import_weigh_ins() has no handler for HostError, so a failed read has to leave here as
    // Refused.
    throw Refused{"cannot import: " + std::string(long_view::journal_name) + " cannot be read (" +
                  host_words(files::FileOperation::open_for_input, failure.answer()) + ")"};
  }
}

// The file read as a stream, a block at a time.
long_view::ImportReading read_the_file(platform::ReadableFile& file, const std::string& shown,
                                       platform::Clock& clock) {
  // Today is taken once, before the first block, so that one day is the limit for the whole file
  // even if midnight passes during the reading.
  long_view::ImportReader reader(day_of(clock.today()), local_time_on(clock));
  std::vector<std::byte> block(block_size);
  try {
    // A count of 0 ends the loop. The block is used again for each read, so only its first `count`
    // bytes are fed; the rest may be left from the read before. A block can end in the middle of a
    // row, which is why the same reader gets them all and finish() comes after the last.
    while (const std::size_t count = file.read(block)) {
      reader.feed({reinterpret_cast<const char*>(block.data()), count});
    }
  } catch (const platform::HostError& failure) {
    throw Refused{"cannot import " + shown + ": " +
                  host_words(files::FileOperation::read_block, failure.answer())};
  }
  return reader.finish();
}

// Why the reader refuses the whole file; nothing where it does not.
std::optional<std::string> refusal_of(const long_view::ImportReading& reading,
                                      const std::string& shown) {
  const std::string start = "cannot import " + shown + ": ";
  // A refusal without a case here would reach the return after the switch and count as none, so a
  // new one needs its own case.
  switch (reading.refusal) {
    case long_view::ImportRefusal::none:
      return std::nullopt;
    case long_view::ImportRefusal::not_text:
      return start + "it is not a text file (line " + std::to_string(reading.not_text_line) +
             " holds a byte that no text holds)";
    // For example 25/03/2024 reads only day first and 03/25/2024 only month first: with both in
    // one file no single order fits, and the message names a line of each kind.
    case long_view::ImportRefusal::ambiguous_day_month:
      return start + "its dates of the form A/B/YYYY read neither month first nor day first " +
             "throughout (line " + std::to_string(reading.day_first_line) +
             " reads only day first, line " + std::to_string(reading.month_first_line) +
             " only month first)";
    case long_view::ImportRefusal::no_weigh_in:
      return start + "no row of it holds a date and a weight";
    case long_view::ImportRefusal::no_weight_in_range:
      return start + "no weight of it is above zero and within a single's range";
  }
  return std::nullopt;
}

// The rows skipped for one cause, on standard error: how many, then the first few by their
// lines, each with its reason and, for an unreadable one, its text as glyphs.
std::string skipped_text(const long_view::SkippedRows& rows, const std::string& heading,
                         bool utf8) {
  // Without skipped rows even the heading is left out, so the caller can join the texts for both
  // causes unasked.
  if (rows.count == 0) return {};
  std::string text = heading;
  for (const long_view::SkippedRow& row : rows.first) {
    text += "  line " + std::to_string(row.line) + ": " +
            std::string(long_view::problem_words(row.problem));
    if (!row.text.empty()) {
      text += ": " + files::shown_as_glyphs(row.text, utf8) + (row.text_cut ? "..." : "");
    }
    text += "\n";
  }
  // `count` covers all skipped rows, `first` only those kept to be shown: with 12 skipped and 5
  // kept, the last line says "and 7 more".
  const auto named = static_cast<std::int64_t>(rows.first.size());
  if (rows.count > named) text += "  and " + std::to_string(rows.count - named) + " more\n";
  return text;
}

// The words promise an unchanged journal, so this serves only failures that leave the old one in
// place.
Refused unwritten(files::FileOperation operation, platform::HostAnswer answer) {
  return Refused{"cannot import: " + std::string(long_view::journal_name) + " cannot be written (" +
                 host_words(operation, answer) + "); it is as it was"};
}

// The new journal written whole beside the old one, which it replaces at the commit. A signal
// to end the run that comes meanwhile (noted from the opening on) drops it.
void write_the_journal(const long_view::JournalMerge& merge, platform::HostFiles& files,
                       platform::Process& process) {
  const std::string name(long_view::journal_name);
  std::unique_ptr<platform::WritableFile> out;
  try {
    // This failure is caught apart from the later ones because there is no file to discard yet,
    // and the operation to report is the opening.
    out = files.open_for_writing(name);
  } catch (const platform::HostError& failure) {
    throw unwritten(files::FileOperation::open_for_output, failure.answer());
  }
  try {
    long_view::write_journal(*out, merge.weigh_ins, files);
    // The signal is looked at after the whole journal is written and just before the commit, the
    // last point where the new file can still be dropped.
    if (process.take_signal() != platform::Signal::none) {
      // The handler below takes only HostError, so Refused passes it by and the file has to be
      // discarded here.
      out->discard();
      throw Refused{"the import was interrupted; " + name + " is as it was"};
    }
    out->commit();
  } catch (const platform::HostError& failure) {
    out->discard();
    throw unwritten(files::FileOperation::write_block, failure.answer());
  }
}

// The line on standard output.
std::string summary(const long_view::JournalMerge& merge, const long_view::ImportReading& reading,
                    const long_view::JournalReading& journal, const std::string& shown, bool utf8) {
  if (merge.nothing_added()) {
    // A file without a usable weigh-in was refused before the merge, so with no date in the
    // journal already, only dates after today are left as the cause.
    if (merge.already_there == 0) {
      return "korvalto: nothing imported from " + shown + ": every date in it is after today\n";
    }
    return "korvalto: nothing imported from " + shown + ": " +
           (merge.already_there == 1 ? std::string("its one date is in the journal already")
                                     : "all " + std::to_string(merge.already_there) +
                                           " of its dates are in the journal already") +
           "\n";
  }
  // A single day is given once, not as a range from itself to itself.
  const std::string dates =
      merge.first_added == merge.last_added
          ? long_view::iso_date(merge.first_added)
          : long_view::iso_date(merge.first_added) + " to " + long_view::iso_date(merge.last_added);
  const std::string column =
      reading.weight_column_name.empty()
          ? "column " + std::to_string(reading.weight_column)
          : "the column \"" + files::shown_as_glyphs(reading.weight_column_name, utf8) + "\"";
  // Three weigh-ins give, for instance, "imported 3 weigh-ins (2024-03-01 to 2024-03-09) from
  // column 2 of" and the file's name; the parts below are added only where their count is above 0.
  std::string line = "korvalto: imported " +
                     counted(static_cast<std::int64_t>(merge.added), "weigh-in", "weigh-ins") +
                     " (" + dates + ") from " + column + " of " + shown;
  if (merge.already_there > 0) {
    line += "; " +
            counted(static_cast<std::int64_t>(merge.already_there), "date was", "dates were") +
            " in the journal already";
  }
  // These lines are told of only here, because an import that adds nothing returned above and does
  // not rewrite the journal.
  if (journal.skipped_lines > 0) {
    line += "; " +
            counted(journal.skipped_lines, "line of the journal without a weigh-in was",
                    "lines of the journal without a weigh-in were") +
            " kept at its end";
  }
  return line + "\n";
}

}  // namespace

// The outside file comes already opened, or without a file and with the reason in `refusal`.
ImportOutput import_weigh_ins(std::string_view file_name, platform::OutsideFile file,
                              platform::HostFiles& files, platform::Clock& clock,
                              platform::Process& process) {
  const std::string shown = files::terminal_safe(file_name);
  const bool utf8 = process.locale_uses_utf8();
  try {
    // Checked first, since read_the_file() below uses the file without a check of its own.
    if (!file.file) throw Refused{"cannot import " + shown + ": " + file.refusal};
    // The lock is taken before the journal is read, so that the journal merged is still the one
    // replaced at the end.
    if (files.lock_directory() == platform::DirectoryLock::in_use) {
      // This text is returned as it stands, without the name and line end that refused() would
      // add.
      return {"", std::string(diary_in_use_text), 1};
    }
    check_the_diary(files, process);
    const long_view::JournalReading journal = read_the_journal(files);
    const long_view::ImportReading reading = read_the_file(*file.file, shown, clock);
    if (const auto why = refusal_of(reading, shown)) throw Refused{*why};
    const long_view::JournalMerge merge = long_view::merged_journal(journal, reading.weigh_ins);
    // With nothing new the journal is not rewritten at all; the summary still tells why.
    if (!merge.nothing_added()) write_the_journal(merge, files, process);

    ImportOutput output;
    output.standard_output = summary(merge, reading, journal, shown, utf8);
    // Skipped rows do not stop the import: they are listed on standard error beside the summary,
    // the unreadable ones first, then those after today.
    output.standard_error =
        skipped_text(reading.unreadable,
                     "korvalto: " + shown + ": " +
                         counted(reading.unreadable.count, "row could not be read and was",
                                 "rows could not be read and were") +
                         " skipped:\n",
                     utf8) +
        skipped_text(reading.after_today,
                     "korvalto: " + shown + ": " +
                         counted(reading.after_today.count, "row of a date after today was",
                                 "rows of dates after today were") +
                         " skipped:\n",
                     utf8);
    return output;
  } catch (const Refused& refusal) {
    return refused(refusal.line);
  } catch (const std::bad_alloc&) {
    // More dates than memory holds: a new journal not committed is dropped.
    return refused("cannot import " + shown + ": out of memory; " +
                   std::string(long_view::journal_name) + " is as it was");
  }
}

}  // namespace korvalto::diary
