#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "long_view/calendar_day.h"
#include "long_view/import_dates.h"
#include "long_view/journal.h"

namespace korvalto::long_view {

// The local date and time of day of an instant, in the user's time zone.
struct LocalTime {
  CalendarDay day;
  std::chrono::seconds time_of_day{0};  // 0 to 86399: from the local midnight of `day`
};
// Places an instant in the user's time zone (TZ, else the system's), as the platform's
// localtime does; nothing where it cannot. Tests give zones of their own.
using LocalTimeOf = std::function<std::optional<LocalTime>(std::chrono::sys_seconds instant)>;

// A line of an imported file longer than this (its line end and a byte-order mark aside) is
// an unreadable row, never kept: a file of one endless line costs no more memory than any
// other.
inline constexpr std::size_t longest_import_line = 64 * 1024;
// How many of the rows skipped for each cause a reading names.
inline constexpr std::size_t named_skipped_rows = 5;
// How many bytes of a row's text, or of a column's name, a reading keeps.
inline constexpr std::size_t kept_text_bytes = 64;

// Why a row of an imported file gives no weigh-in.
enum class RowProblem {
  too_long,              // longer than longest_import_line
  no_date,               // no date in the date column, or one the calendar does not have
  no_weight,             // no number in the weight column
  weight_zero_or_below,  // a weight of zero, or a negative one
  weight_beyond_range,   // a weight beyond a single's range
  after_today,           // a date after today
};

// The words of `problem` as a line on it shows them: "too long", "no date", "no weight",
// "weight zero or below", "weight beyond range", "after today".
std::string_view problem_words(RowProblem problem);

// A row that gives no weigh-in.
struct SkippedRow {
  std::int64_t line = 0;  // counted from 1, every line of the file counted
  RowProblem problem = RowProblem::no_date;
  // For an unreadable row: its first bytes as the file has them (its line end and a
  // byte-order mark aside), at most kept_text_bytes of them, cut before a UTF-8 character's
  // continuation bytes; empty for a date after today. Bytes from outside, of any value but 0
  // and the line feed: they reach a terminal only as glyphs (files/terminal_safe_text.h).
  std::string text;
  bool text_cut = false;  // the row holds more than `text`

  bool operator==(const SkippedRow&) const = default;
};

// The rows skipped for one cause.
struct SkippedRows {
  std::int64_t count = 0;
  std::vector<SkippedRow> first;  // the first named_skipped_rows of them, in line order

  bool operator==(const SkippedRows&) const = default;
};

// What makes a whole file no import.
enum class ImportRefusal {
  none,
  not_text,  // a byte 0, or another control that no text holds (all but tab, line feed, form
             // feed and carriage return, and Ctrl-Z, after which nothing is read but such a
             // byte still counts): `not_text_line`
  ambiguous_day_month,  // A/B/YYYY dates that no one reading holds for every row:
                        // `day_first_line` and `month_first_line`
  no_weigh_in,          // no row reads as a date and a weight
  no_weight_in_range,   // rows with a date and a number, but on every one a weight of zero or
                        // below, or beyond a single's range
};

// What the import reader makes of a file. A refusal holds its kind and its lines alone: no
// weigh-in, no column, no count of skipped rows.
struct ImportReading {
  ImportRefusal refusal = ImportRefusal::none;
  std::int64_t not_text_line = 0;     // not_text: the line of the first byte that is no text
  std::int64_t day_first_line = 0;    // ambiguous_day_month: the first row that reads only
                                      // day first ("13/1/2024")
  std::int64_t month_first_line = 0;  // and the first that reads only month first ("1/13/2024")
  // In date order, one for each date, none after today; empty for a refusal, and for a file
  // whose every date is after today (which is no refusal).
  std::vector<WeighIn> weigh_ins;
  // The column the weights were taken from, counted from 1; 0 when no row gave one.
  std::size_t weight_column = 0;
  // Its name as the header row gives it (without the CSV quotes: Weight (kg)), at most
  // kept_text_bytes of it; empty when no header row names it. Bytes from outside, as a
  // skipped row's text.
  std::string weight_column_name;
  SkippedRows unreadable;   // rows that hold something but no date and a weight
  SkippedRows after_today;  // rows of a date after today

  bool operator==(const ImportReading&) const = default;
};

// Reads weigh-ins kept elsewhere (a smart scale's or a phone app's export, a spreadsheet,
// another tracker, the diary's own --csv) as a stream, a piece at a time, holding one line
// and a weigh-in for each date (for an A/B/YYYY date one under each reading, until the file
// has told which is its), never the file's bytes.
//
// The file is lines of text ending in LF or CR LF, to a Ctrl-Z where a DOS program ended it;
// a UTF-8 byte-order mark at its start, blank lines, and lines starting with "#" are passed
// over, but for a "#" line naming the columns, which is a header ("#date;weight;weight
// trend"). Fields are parted by a tab, a
// semicolon or a comma: the first of these (in that order) under which a line names the
// columns or holds a date and a number after it, and that for the whole file
// (import_fields.h has the quoting). The columns are those a header names (columns_named()),
// where one comes before the first row that gives them; otherwise the first column that holds
// a date and the first after it that holds a number, as the first such row has them. The
// first line of the file that is no "#" line and holds no date under any separator is passed
// over as a header in another language, and where it has a name at the weight column, that
// is the weight column's name ("Datum;Gewicht"). Once the columns are known, a row that names
// them again is passed over.
//
// A row's date is read by written_date(); an instant is placed in the user's time zone by
// `local_time`, the rest are local as written. A file's A/B/YYYY dates read month first
// unless a row reads only day first (its first number above 12), which makes every one day
// first; a file with rows of both is refused. Its weight is read by weight_of_field(), with a
// decimal comma where the separator is no comma. A row with no date or weight there, a weight
// of zero or below or beyond a single's range, or a line too long is unreadable; a date after
// `today` is skipped; both are counted with the first few lines. A date of several rows gives
// the weight of its earliest time of day (a date without a time counts as its midnight), and
// of the first of those rows where the times are the same.
class ImportReader {
 public:
  ImportReader(CalendarDay today, LocalTimeOf local_time);

  // Takes the next bytes of the file, cut anywhere.
  void feed(std::string_view bytes);
  // What the bytes fed hold, a last line without its line end included. Once, after the last
  // feed.
  ImportReading finish();

 private:
  // The weigh-in a date keeps so far, and what decides whether another row's takes its place.
  struct Candidate {
    std::chrono::milliseconds time_of_day{0};
    std::int64_t line = 0;
    float weight = 0;
  };
  using Candidates = std::map<CalendarDay, Candidate>;
  // The weigh-ins of A/B/YYYY rows, and their dates after today, under one reading.
  struct SlashedReading {
    Candidates kept;
    SkippedRows after_today;
  };

  void take_piece(std::string_view piece);
  void end_line();
  void read_line(std::string_view line);
  // Takes the columns' names `names` (a line, or a "#" line's rest) where they are a header:
  // the separator, the date and weight columns and the weight column's name. False where
  // they are none.
  bool take_header(std::string_view names);
  // A line before the columns are known.
  void find_columns(std::string_view line);
  void read_row(std::string_view line, const std::vector<std::string>& fields);
  // Counts `candidate` as after today, or keeps it where it is `day`'s earliest.
  void add(const Candidate& candidate, CalendarDay day, Candidates& kept,
           SkippedRows& after_today) const;
  static void keep(const Candidate& candidate, CalendarDay day, Candidates& kept);
  void skip(RowProblem problem, std::string_view line);
  void name_weight_column(const std::vector<std::string>& names);

  CalendarDay today_;
  LocalTimeOf local_time_;

  std::string line_;                 // the line read so far, while it is not too long
  bool overlong_ = false;            // the line read so far is too long: line_ keeps its start
  std::int64_t line_count_ = 0;      // the lines read so far
  bool end_of_text_seen_ = false;    // a Ctrl-Z has come: no line after it is read
  std::int64_t line_ends_seen_ = 0;  // the line feeds so far, after a Ctrl-Z too
  std::int64_t not_text_line_ = 0;   // the line of a byte that is no text, once one has come

  std::optional<char> separator_;
  std::size_t date_column_ = 0;
  std::size_t weight_column_ = 0;
  std::string weight_column_name_;
  bool row_seen_ = false;  // a line other than a blank or "#" one has come
  std::optional<std::string> foreign_header_;

  Candidates kept_;
  SkippedRows after_today_;
  SlashedReading month_first_;
  SlashedReading day_first_;
  std::int64_t day_first_line_ = 0;
  std::int64_t month_first_line_ = 0;
  SkippedRows unreadable_;
  std::int64_t rows_read_ = 0;             // rows of a date and a weight, today's or not
  std::int64_t weights_out_of_range_ = 0;  // rows of a date and a number that is no weight
};

// Reads `bytes`, a whole file, as the reader does.
ImportReading read_import(std::string_view bytes, CalendarDay today, LocalTimeOf local_time);

}  // namespace korvalto::long_view
