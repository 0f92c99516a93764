/*
 * Turns the bytes of a file of weigh-ins into one weight for each day. feed() cuts them at line
 * feeds and gathers a line in line_; end_line() passes it to read_line(), which looks for the
 * columns until separator_ is set and reads rows from then on. Slashed dates are kept in two maps,
 * one for each reading, because the whole file must be seen before one can be chosen; finish()
 * then merges the chosen map into kept_. finish() moves out of the reader's state, so it comes
 * once, after the last feed().
 */
#include "long_view/import_reader.h"

#include <algorithm>
#include <utility>

#include "long_view/csv_text.h"
#include "long_view/import_fields.h"
#include "long_view/import_weights.h"

namespace korvalto::long_view {
namespace {

using std::chrono::milliseconds;

// Where a file from DOS ends its text.
constexpr char end_of_text = '\x1a';

// The days a reading holds: the years the journal writes.
constexpr CalendarDay first_day{std::chrono::year{0} / 1 / 1};
constexpr CalendarDay last_day{std::chrono::year{9999} / 12 / 31};

std::string_view without_leading_blanks(std::string_view text) {
  while (!text.empty() && is_blank(text.front())) text.remove_prefix(1);
  return text;
}

// A byte that no text holds, or the Ctrl-Z that ends one.
bool ends_text(char c) {
  // Where char is signed, a UTF-8 byte of 0x80 or above would be negative and pass for a control
  // without this cast.
  const auto code = static_cast<unsigned char>(c);
  return code < 0x20 && c != '\t' && c != '\n' && c != '\f' && c != '\r';
}

bool is_not_text(char c) {
  return ends_text(c) && c != end_of_text;
}

// At most kept_text_bytes of `text`, cut before a UTF-8 continuation byte.
std::string kept_start(std::string_view text) {
  std::size_t length = std::min(text.size(), kept_text_bytes);
  // text[length] is the first byte left out. With a three-byte character at offsets 63 to 65, the
  // length goes from 64 to 63, and the character is left out whole.
  while (length > 0 && length < text.size() &&
         (static_cast<unsigned char>(text[length]) & 0xC0) == 0x80) {
    --length;
  }
  return std::string(text.substr(0, length));
}

// The columns `line` names under one of the separators, and that separator.
std::optional<std::pair<char, ImportColumns>> header_of(std::string_view line) {
  for (const char separator : import_separators) {
    if (const auto columns = columns_named(import_fields(line, separator))) {
      return std::pair{separator, *columns};
    }
  }
  return std::nullopt;
}

// `a` and `b`'s rows together, in line order.
SkippedRows joined(const SkippedRows& a, const SkippedRows& b) {
  SkippedRows rows;
  rows.count = a.count + b.count;
  // Both lists are in line order, as the merge needs, and each holds the first rows of its own
  // cause, so the start of the merged list is right for both together.
  std::merge(a.first.begin(), a.first.end(), b.first.begin(), b.first.end(),
             std::back_inserter(rows.first),
             [](const SkippedRow& x, const SkippedRow& y) { return x.line < y.line; });
  if (rows.first.size() > named_skipped_rows) rows.first.resize(named_skipped_rows);
  return rows;
}

void count(SkippedRows& rows, SkippedRow row) {
  ++rows.count;
  if (rows.first.size() < named_skipped_rows) rows.first.push_back(std::move(row));
}

}  // namespace

std::string_view problem_words(RowProblem problem) {
  switch (problem) {
    case RowProblem::too_long:
      return "too long";
    case RowProblem::no_date:
      return "no date";
    case RowProblem::no_weight:
      return "no weight";
    case RowProblem::weight_zero_or_below:
      return "weight zero or below";
    case RowProblem::weight_beyond_range:
      return "weight beyond range";
    case RowProblem::after_today:
      return "after today";
  }
  // Reached just for a value that is none of the enumerators.
  return "no date";
}

ImportReader::ImportReader(CalendarDay today, LocalTimeOf local_time)
    : today_(today), local_time_(std::move(local_time)) {}

void ImportReader::feed(std::string_view bytes) {
  while (!bytes.empty() && not_text_line_ == 0) {
    const std::size_t line_end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, line_end);
    // After a Ctrl-Z nothing is read, but a byte that is no text still makes the file none
    // (a PNG image has a Ctrl-Z in its first bytes).
    const auto stop =
        std::find_if(piece.begin(), piece.end(), end_of_text_seen_ ? is_not_text : ends_text);
    if (stop != piece.end()) {
      if (*stop != end_of_text) {
        // Counted by line feeds, because line_count_ stands still after a Ctrl-Z.
        not_text_line_ = line_ends_seen_ + 1;
        return;
      }
      const auto before_stop = static_cast<std::size_t>(stop - piece.begin());
      // The text before the Ctrl-Z stays in line_ as an open line, which finish() ends. The loop
      // goes on over the rest merely to look for bytes that are no text.
      take_piece(piece.substr(0, before_stop));
      end_of_text_seen_ = true;
      bytes.remove_prefix(before_stop + 1);
      continue;
    }
    if (!end_of_text_seen_) take_piece(piece);
    // Without a line feed the line stays open, and the next feed() adds to it.
    if (line_end == std::string_view::npos) return;
    bytes.remove_prefix(line_end + 1);
    ++line_ends_seen_;
    if (!end_of_text_seen_) end_line();
  }
}

void ImportReader::take_piece(std::string_view piece) {
  if (overlong_) return;
  // Room for a carriage return after the longest line, and a byte-order mark before it.
  const std::size_t room =
      longest_import_line + 1 + (line_count_ == 0 ? byte_order_mark.size() : 0);
  if (line_.size() + piece.size() > room) {
    overlong_ = true;
    // The start of the line, for what the reading shows of it.
    const std::size_t start = kept_text_bytes + byte_order_mark.size() + 1;
    // These 68 bytes are a mark of 3, the 64 kept, and one more by which kept_start() sees whether
    // its cut would split a character. A line_ that is already longer stays as it is.
    if (line_.size() < start) line_ += piece.substr(0, start - line_.size());
    return;
  }
  line_ += piece;
}

void ImportReader::end_line() {
  std::string_view line = line_;
  if (line_count_ == 0 && line.starts_with(byte_order_mark)) {
    line.remove_prefix(byte_order_mark.size());
  }
  // Raised before the line is read, so that the rows recorded below carry a number counted from 1;
  // the byte-order mark's test above needs the old value.
  ++line_count_;
  if (overlong_) {
    skip(RowProblem::too_long, line);
  } else {
    if (line.ends_with('\r')) line.remove_suffix(1);
    // take_piece() leaves room for a carriage return that may not be there: a second line of 65537
    // bytes without one gets past it and is caught here.
    if (line.size() > longest_import_line) {
      skip(RowProblem::too_long, line);
    } else {
      read_line(line);
    }
  }
  // `line` is a view of line_, so the clearing has to wait until the line has been read.
  line_.clear();
  overlong_ = false;
}

void ImportReader::read_line(std::string_view line) {
  const std::string_view content = without_leading_blanks(line);
  if (content.empty()) return;
  if (content.starts_with('#')) {
    // A comment, or the columns' names of an app that writes its header so.
    const std::string_view names = without_leading_blanks(content.substr(1));
    if (!separator_) take_header(names);
    return;
  }
  // The line is passed with its leading blanks: where tabs part the fields, they stand for empty
  // columns, and dropping them would shift the date and the weight.
  if (!separator_) {
    find_columns(line);
  } else {
    read_row(line, import_fields(line, *separator_));
  }
  // Set after find_columns(), which must still see it false on the first such line to take that
  // line for a foreign header.
  row_seen_ = true;
}

bool ImportReader::take_header(std::string_view names) {
  const auto header = header_of(names);
  if (!header) return false;
  separator_ = header->first;
  date_column_ = header->second.date;
  weight_column_ = header->second.weight;
  name_weight_column(import_fields(names, *separator_));
  foreign_header_.reset();
  return true;
}

void ImportReader::find_columns(std::string_view line) {
  if (take_header(line)) return;
  bool holds_a_date = false;
  // For "2026-11-03;71,4" the tab gives one field that is no date; the semicolon gives a date and
  // then a number, so it becomes the separator, with date column 0 and weight column 1.
  for (const char separator : import_separators) {
    const std::vector<std::string> fields = import_fields(line, separator);
    const auto date = std::find_if(fields.begin(), fields.end(), [](const std::string& f) {
      return written_date(f).has_value();
    });
    if (date == fields.end()) continue;
    holds_a_date = true;
    const auto weight = std::find_if(date + 1, fields.end(), [separator](const std::string& f) {
      // A number of zero or beyond the range still marks the weight column; read_row() then
      // reports the row as out of range.
      return weight_of_field(f, separator != ',').reading != FieldWeight::Reading::not_a_number;
    });
    if (weight == fields.end()) continue;
    separator_ = separator;
    date_column_ = static_cast<std::size_t>(date - fields.begin());
    weight_column_ = static_cast<std::size_t>(weight - fields.begin());
    // The foreign header was held as a whole line because its separator was not known until this
    // row.
    if (foreign_header_) name_weight_column(import_fields(*foreign_header_, separator));
    foreign_header_.reset();
    read_row(line, fields);
    return;
  }
  // A line with a date but no number after it is a faulty row even when it comes first, so it is
  // not taken for a header.
  if (!holds_a_date && !row_seen_) {
    foreign_header_ = std::string(line);
  } else {
    skip(holds_a_date ? RowProblem::no_weight : RowProblem::no_date, line);
  }
}

void ImportReader::name_weight_column(const std::vector<std::string>& names) {
  if (weight_column_ < names.size()) weight_column_name_ = kept_start(names[weight_column_]);
}

void ImportReader::read_row(std::string_view line, const std::vector<std::string>& fields) {
  const std::optional<WrittenDate> date =
      date_column_ < fields.size() ? written_date(fields[date_column_]) : std::nullopt;
  if (!date) {
    // The header again, as where exports are put one after another.
    if (columns_named(fields)) return;
    return skip(RowProblem::no_date, line);
  }
  // An instant's local date and time.
  CalendarDay local_day = date->day;
  std::chrono::milliseconds time_of_day = date->time_of_day;
  if (date->form == WrittenDate::Form::instant) {
    // Rounds down, not towards zero, so the part added back below is never negative: half a second
    // before 1970 gives second -1 and 500 milliseconds.
    const auto whole_seconds = std::chrono::floor<std::chrono::seconds>(date->instant);
    const std::optional<LocalTime> local = local_time_(whole_seconds);
    // A written year has four digits, but a zone can move an instant past these bounds:
    // 9999-12-31T23:30Z falls in the year 10000 two hours further east.
    if (!local || local->day < first_day || local->day > last_day) {
      return skip(RowProblem::no_date, line);
    }
    local_day = local->day;
    time_of_day = local->time_of_day + (date->instant - whole_seconds);
  }
  const FieldWeight weight = weight_column_ < fields.size()
                                 ? weight_of_field(fields[weight_column_], *separator_ != ',')
                                 : FieldWeight{};
  switch (weight.reading) {
    case FieldWeight::Reading::weight:
      break;
    case FieldWeight::Reading::not_a_number:
      return skip(RowProblem::no_weight, line);
    case FieldWeight::Reading::zero_or_below:
      ++weights_out_of_range_;
      return skip(RowProblem::weight_zero_or_below, line);
    case FieldWeight::Reading::beyond_range:
      ++weights_out_of_range_;
      return skip(RowProblem::weight_beyond_range, line);
  }
  // Counted before the date is compared with today, so that a file of nothing but later dates is
  // not refused.
  ++rows_read_;
  const Candidate candidate{time_of_day, line_count_, weight.weight};
  if (date->form != WrittenDate::Form::slashed) {
    add(candidate, local_day, kept_, after_today_);
    return;
  }
  // 3/1/2024 goes into both maps, as 1 March and as 3 January, and settles nothing. 13/1/2024 has
  // no month-first reading, so it sets day_first_line_; 1/13/2024 sets month_first_line_. A date
  // after today counts as evidence too.
  if (date->month_first) {
    add(candidate, *date->month_first, month_first_.kept, month_first_.after_today);
  }
  if (date->day_first) add(candidate, *date->day_first, day_first_.kept, day_first_.after_today);
  if (!date->month_first && day_first_line_ == 0) day_first_line_ = line_count_;
  if (!date->day_first && month_first_line_ == 0) month_first_line_ = line_count_;
}

void ImportReader::add(const Candidate& candidate, CalendarDay day, Candidates& kept,
                       SkippedRows& after_today) const {
  if (day > today_) {
    count(after_today, {candidate.line, RowProblem::after_today, {}, false});
  } else {
    keep(candidate, day, kept);
  }
}

void ImportReader::keep(const Candidate& candidate, CalendarDay day, Candidates& kept) {
  const auto [found, added] = kept.try_emplace(day, candidate);
  const Candidate& held = found->second;
  if (!added &&
      std::pair{candidate.time_of_day, candidate.line} < std::pair{held.time_of_day, held.line}) {
    found->second = candidate;
  }
}

void ImportReader::skip(RowProblem problem, std::string_view line) {
  count(unreadable_,
        {line_count_, problem, kept_start(line), line.size() > kept_text_bytes || overlong_});
}

ImportReading ImportReader::finish() {
  ImportReading reading;
  if (not_text_line_ != 0) {
    reading.refusal = ImportRefusal::not_text;
    reading.not_text_line = not_text_line_;
    return reading;
  }
  // A last line without its line end.
  if (!line_.empty() || overlong_) end_line();
  // Tested after the last line has been ended, since that line may be the one row that rules out a
  // reading.
  if (day_first_line_ != 0 && month_first_line_ != 0) {
    reading.refusal = ImportRefusal::ambiguous_day_month;
    reading.day_first_line = day_first_line_;
    reading.month_first_line = month_first_line_;
    return reading;
  }
  if (rows_read_ == 0) {
    reading.refusal =
        weights_out_of_range_ > 0 ? ImportRefusal::no_weight_in_range : ImportRefusal::no_weigh_in;
    return reading;
  }
  // Month first holds unless a row ruled it out. Past the test above, every slashed row has a date
  // under the reading chosen, so leaving the other map loses none.
  SlashedReading& slashed = day_first_line_ != 0 ? day_first_ : month_first_;
  for (const auto& [day, candidate] : slashed.kept) keep(candidate, day, kept_);
  reading.weigh_ins.reserve(kept_.size());
  // The map runs in order of its days, which gives the weigh-ins their date order.
  for (const auto& [day, candidate] : kept_) reading.weigh_ins.push_back({day, candidate.weight});
  reading.weight_column = weight_column_ + 1;
  reading.weight_column_name = weight_column_name_;
  reading.unreadable = std::move(unreadable_);
  reading.after_today = joined(after_today_, slashed.after_today);
  return reading;
}

ImportReading read_import(std::string_view bytes, CalendarDay today, LocalTimeOf local_time) {
  ImportReader reader(today, std::move(local_time));
  reader.feed(bytes);
  return reader.finish();
}

}  // namespace korvalto::long_view
