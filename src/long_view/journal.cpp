/*
 * Reads the journal from pieces cut anywhere and ends with one weight for each date, in date
 * order. feed() gathers bytes in line_ up to a line feed, end_line() then decides whether the line
 * is a header, blank, a weigh-in or passed over, and finish() judges the unended rest and copies
 * by_day_ out. A line that outgrows its room sets overlong_, and from then on its bytes go
 * straight to passed_over_ instead of line_. journal_line() writes the form this reader takes
 * back.
 */
#include "long_view/journal.h"

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

#include "long_view/csv_text.h"
#include "long_view/weight_text.h"

namespace korvalto::long_view {
namespace {

bool same_ignoring_case(std::string_view left, std::string_view right) {
  return std::equal(left.begin(), left.end(), right.begin(), right.end(),
                    [](char a, char b) { return ascii_lower(a) == ascii_lower(b); });
}

// The fields of one line by RFC 4180: separated by commas, a field in double quotes keeping
// its commas and writing a quote as two. Nothing for a quote left open or text after one.
std::optional<std::vector<std::string>> fields_of(std::string_view line) {
  std::vector<std::string> fields;
  std::size_t at = 0;
  for (;;) {
    std::string field;
    const std::size_t start = at;
    while (at < line.size() && is_blank(line[at])) ++at;
    if (at < line.size() && line[at] == '"') {
      if (!read_quoted(line, at, field)) return std::nullopt;
      while (at < line.size() && is_blank(line[at])) ++at;
      if (at < line.size() && line[at] != ',') return std::nullopt;
    } else {
      const std::size_t comma = std::min(line.find(',', start), line.size());
      field = trimmed(line.substr(start, comma - start));
      at = comma;
    }
    fields.push_back(std::move(field));
    // Tested before the comma is stepped over, so "a," goes round once more and gives a second,
    // empty field.
    if (at >= line.size()) return fields;
    ++at;  // the comma
  }
}

// "date,weight" in any case, with blanks or quotes around the names.
bool is_header(std::string_view line) {
  const auto fields = fields_of(line);
  const std::string_view names = journal_header;
  const std::size_t comma = names.find(',');
  return fields && fields->size() == 2 &&
         same_ignoring_case((*fields)[0], names.substr(0, comma)) &&
         same_ignoring_case((*fields)[1], names.substr(comma + 1));
}

std::optional<WeighIn> weigh_in_of(std::string_view line) {
  const auto fields = fields_of(line);
  // Exactly two fields, so a decimal comma as in "2027-03-07,81,4" makes three and the line is
  // passed over, not read as 81.
  if (!fields || fields->size() != 2) return std::nullopt;
  const auto day = day_of_iso_date((*fields)[0]);
  const auto weight = weight_of_text((*fields)[1]);
  if (!day || !weight) return std::nullopt;
  return WeighIn{*day, *weight};
}

}  // namespace

const WeighIn* JournalReading::on(CalendarDay day) const {
  // The binary search needs the date order in which finish() leaves weigh_ins. The pointer
  // returned goes into that vector and lasts only while its elements stay put.
  const auto found = std::lower_bound(weigh_ins.begin(), weigh_ins.end(), day,
                                      [](const WeighIn& w, CalendarDay d) { return w.day < d; });
  return found != weigh_ins.end() && found->day == day ? &*found : nullptr;
}

JournalReader::JournalReader(Start start, PassedOver passed_over)
    : piece_of_a_line_(start == Start::inside_file),
      first_line_(start == Start::file_start),
      passed_over_(std::move(passed_over)) {}

void JournalReader::feed(std::string_view bytes) {
  while (!bytes.empty()) {
    const std::size_t end = bytes.find('\n');
    const std::string_view piece = bytes.substr(0, end);
    if (overlong_) {
      pass_on_overlong(piece);
    } else if (!piece_of_a_line_) {
      // Room for a carriage return after the longest line, and a byte-order mark before it.
      const std::size_t room =
          longest_journal_line + 1 + (first_line_ ? byte_order_mark.size() : 0);
      // After the first line the room is 4096 + 1 = 4097 bytes. A line of 4097 without a carriage
      // return therefore still fits here, and end_line() turns it away by its exact length.
      if (line_.size() + piece.size() > room) {
        overlong_ = true;
        // A byte-order mark may lie across the line read so far and this piece.
        const std::size_t taken = first_line_ ? std::min(piece.size(), byte_order_mark.size()) : 0;
        line_ += piece.substr(0, taken);
        pass_on_overlong(line_without_mark());
        pass_on_overlong(piece.substr(taken));
        line_.clear();
      } else {
        line_ += piece;
      }
    }
    if (end == std::string_view::npos) return;
    bytes.remove_prefix(end + 1);
    end_line();
  }
}

void JournalReader::pass_on_overlong(std::string_view piece) {
  if (!passed_over_ || piece.empty()) return;
  // More bytes have come, so the carriage return held back was inside the line and goes out before
  // them. An empty piece returns above and leaves it held for end_line() to drop.
  if (std::exchange(carriage_return_held_, false)) passed_over_("\r", false);
  if (piece.ends_with('\r')) {
    carriage_return_held_ = true;
    piece.remove_suffix(1);
  }
  if (!piece.empty()) passed_over_(piece, false);
}

std::string_view JournalReader::line_without_mark() const {
  std::string_view line = line_;
  if (first_line_ && line.starts_with(byte_order_mark)) line.remove_prefix(byte_order_mark.size());
  return line;
}

void JournalReader::end_line() {
  // The line feed that closes the cut-off piece only clears the flag: nothing was gathered in
  // line_, and the next line is read as a whole one.
  if (std::exchange(piece_of_a_line_, false)) return;
  std::string_view line = line_without_mark();
  // Cleared only after line_without_mark() has looked at it, or a byte-order mark would stay on
  // the first line and its header or date would not be recognised.
  const bool header_place = std::exchange(first_line_, false);
  if (line.ends_with('\r')) line.remove_suffix(1);
  bool passed_over = false;
  if (overlong_) {
    ++skipped_lines_;
    carriage_return_held_ = false;  // the line end's
    if (passed_over_) passed_over_({}, true);
  } else if (line.size() > longest_journal_line) {
    passed_over = true;
  } else if (trimmed(line).empty() || (header_place && is_header(line))) {
    // no part of the journal's weigh-ins
  } else if (const auto weigh_in = weigh_in_of(line)) {
    by_day_[weigh_in->day] = weigh_in->weight;
  } else {
    passed_over = true;
  }
  if (passed_over) {
    ++skipped_lines_;
    if (passed_over_) passed_over_(line, true);
  }
  line_.clear();
  overlong_ = false;
}

JournalReading JournalReader::finish() {
  // A last line without its line end: an append cut short, or a hand edit not yet finished.
  if (!piece_of_a_line_) {
    std::string_view line = line_without_mark();
    if (overlong_) {
      ++skipped_lines_;
      if (passed_over_) passed_over_({}, true);
    } else if (!trimmed(line).empty() && line != "\r") {
      // No attempt is made to read the line: "2027-03-07,17" would parse, yet may be 179 cut
      // short. A header without its line end is counted too.
      ++skipped_lines_;
      if (line.ends_with('\r')) line.remove_suffix(1);
      if (passed_over_) passed_over_(line, true);
    }
  }
  JournalReading reading;
  reading.skipped_lines = skipped_lines_;
  reading.weigh_ins.reserve(by_day_.size());
  for (const auto& [day, weight] : by_day_) reading.weigh_ins.push_back({day, weight});
  by_day_.clear();
  return reading;
}

JournalReading read_journal(std::string_view bytes) {
  JournalReader reader;
  reader.feed(bytes);
  return reader.finish();
}

std::string journal_line(const WeighIn& weigh_in) {
  return iso_date(weigh_in.day) + "," + shortest_weight(weigh_in.weight) + "\r\n";
}

}  // namespace korvalto::long_view
