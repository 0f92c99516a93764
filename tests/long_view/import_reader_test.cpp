/*
 * Tests the import of weigh-ins from other programs' files, from the whole reader down to the
 * parsers of one date, one weight, one line and one header. A shared list of sample files, each
 * with the complete reading expected of it, is run through read_import in one go and then through
 * ImportReader in pieces, which must give the same result. The small parsers have tables of their
 * own. Today's date and the time zones are fixed in the code, so no result depends on the clock or
 * the machine's zone.
 */
#include "long_view/import_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "long_view/import_dates.h"
#include "long_view/import_fields.h"
#include "long_view/import_weights.h"
#include "long_view/trend_report.h"

namespace korvalto::long_view {
namespace {

using namespace std::literals;
using std::chrono::hours;
using std::chrono::sys_days;
using std::chrono::sys_seconds;

CalendarDay day(int year, unsigned month, unsigned day_of_month) {
  return CalendarDay{std::chrono::year{year} / month / day_of_month};
}

// The last day the samples may hold: a weigh-in of 7 March 2027 is kept, while one of 8 March
// counts as after today.
constexpr CalendarDay today{std::chrono::year{2027} / 3 / 7};

// Shifts the instant by the offset and splits it at local midnight. floor rounds towards the past,
// so the time of day is not negative even before 1970. 2018-01-18 23:00 UTC at +1h becomes 19
// January, 00:00.
LocalTime local_at(sys_seconds instant, hours offset) {
  const auto local = instant + offset;
  const auto local_day = std::chrono::floor<std::chrono::days>(local);
  return {local_day, local - local_day};
}

// The year in UTC, which may differ from the local one around New Year. That does no harm, as both
// zones change their clocks well away from it.
std::chrono::year year_of(sys_seconds instant) {
  return std::chrono::year_month_day{std::chrono::floor<std::chrono::days>(instant)}.year();
}

// Berlin's time since 1996: UTC+2 from the last Sunday of March at 01:00 UTC to the last
// Sunday of October at 01:00 UTC, UTC+1 the rest of the year.
std::optional<LocalTime> berlin(sys_seconds instant) {
  const std::chrono::year year = year_of(instant);
  const sys_seconds summer{
      sys_days{year / std::chrono::March / std::chrono::Sunday[std::chrono::last]} + 1h};
  const sys_seconds winter{
      sys_days{year / std::chrono::October / std::chrono::Sunday[std::chrono::last]} + 1h};
  // The summer span includes its first second and excludes its last: at 01:00 UTC sharp on the
  // March Sunday the offset is already 2 hours, and on the October one it is 1 hour again.
  // 2018-07-01 22:00 UTC thus falls on 2 July, 00:00.
  return local_at(instant, instant >= summer && instant < winter ? 2h : 1h);
}

// New York's since 2007: UTC-4 from the second Sunday of March at 07:00 UTC to the first
// Sunday of November at 06:00 UTC, UTC-5 the rest of the year.
std::optional<LocalTime> new_york(sys_seconds instant) {
  // The changes are at 02:00 by the local clock, which is 07:00 UTC while winter time still runs
  // and 06:00 UTC while summer time does; hence the two different hours below.
  const std::chrono::year year = year_of(instant);
  const sys_seconds summer{sys_days{year / std::chrono::March / std::chrono::Sunday[2]} + 7h};
  const sys_seconds winter{sys_days{year / std::chrono::November / std::chrono::Sunday[1]} + 6h};
  return local_at(instant, instant >= summer && instant < winter ? -4h : -5h);
}

std::string repeated(char c, std::size_t count) {
  // Parentheses, since braces would take the two values for a list of characters.
  return std::string(count, c);
}

// A reading that gives weigh-ins.
ImportReading read_as(std::vector<WeighIn> weigh_ins, std::size_t weight_column,
                      std::string weight_column_name = {}, SkippedRows unreadable = {},
                      SkippedRows after_today = {}) {
  // The refusal stays at its default, which stands for a file that was accepted. Whatever a case
  // leaves out is expected to be empty, so a sample without skipped rows also checks that none are
  // reported.
  ImportReading reading;
  reading.weigh_ins = std::move(weigh_ins);
  // Counted from 1, as a person counts columns: "Weight (kg)" is the sixth of the smart scale's
  // file and expected as 6. The ImportColumns tested further down count from 0.
  reading.weight_column = weight_column;
  reading.weight_column_name = std::move(weight_column_name);
  reading.unreadable = std::move(unreadable);
  // These rows are kept apart from the unreadable ones and carry a line number but no text.
  reading.after_today = std::move(after_today);
  return reading;
}

// Apart from the reason everything is at its default, so a refused file is expected to report no
// rows: the sample whose weights are all missing or out of range has four bad rows, yet its list
// is empty.
ImportReading refused(ImportRefusal refusal) {
  ImportReading reading;
  reading.refusal = refusal;
  return reading;
}

ImportReading not_text_on(std::int64_t line) {
  ImportReading reading = refused(ImportRefusal::not_text);
  reading.not_text_line = line;
  return reading;
}

ImportReading both_readings(std::int64_t day_first_line, std::int64_t month_first_line) {
  ImportReading reading = refused(ImportRefusal::ambiguous_day_month);
  reading.day_first_line = day_first_line;
  reading.month_first_line = month_first_line;
  return reading;
}

// The expected reading is compared whole, so each case also fixes the column found, its name and
// the rows skipped.
struct FileCase {
  const char* name;
  std::string bytes;
  ImportReading expected;
  LocalTimeOf zone = berlin;
};

// Both the input of trend_csv and the result expected from reading its output back, so each weight
// must survive the trip through text as the very same single.
const std::vector<WeighIn> diary_weigh_ins = {{day(2027, 2, 27), 185},
                                              {day(2027, 3, 1), 184.5f},
                                              {day(2027, 3, 2), 183.3f},
                                              {day(2027, 3, 5), 1e7f}};

// Files as people have them, each with what the import makes of it (today the 7th of March
// 2027, in Berlin but where a case says).
std::vector<FileCase> files_as_users_have_them() {
  // One text for two zones, with its rows out of time order. 05:30 UTC on the 21st and 23:30 on
  // the 20th are both 21 January in Berlin, where the earlier, 81.7, wins although it comes
  // second. In New York they are the 21st and the 20th, and both stay. The header begins with #
  // like the lines above it and must still be found.
  const std::string phone_app =
      "#Version: 6\n"
      "#Units: kg\n"
      "\n"
      "#date;weight;weight trend;body fat;body fat trend;muscle mass;muscle mass trend;log\n"
      "2018-01-18T23:00:00.000Z;82.3;82.3;;;;;\n"
      "2018-01-19T23:00:00.000Z;82.0;82.27;;;;;\n"
      "2018-01-21T05:30:00.000Z;81.9;82.0;;;;;\n"
      "2018-01-20T23:30:00.000Z;81.7;82.1;;;;;\"after the run; tired\"\n"
      "2018-07-01T22:00:00.000Z;79.5;80.1;21.5;21.7;;;\n";
  return {
      {"a smart scale's export: a byte-order mark, a quoted header, the weight last, CR LF",
       "\xEF\xBB\xBF"
       "\"dateTime\",\"bmi\",\"bodyFat\",\"muscleMass\",\"water\",\"Weight (kg)\"\r\n"
       "\"2024-03-01 07:12:33\",\"24.8\",\"22.1\",\"33.5\",\"55.0\",\"81.4\"\r\n"
       // A day weighed three times: the earliest time's weight, though not the first row's.
       "\"2024-03-02 07:05:10\",\"24.7\",\"22.0\",\"33.6\",\"55.1\",\"81.2\"\r\n"
       "\"2024-03-02 06:48:02\",\"24.7\",\"22.0\",\"33.6\",\"55.1\",\"81.0\"\r\n"
       "\"2024-03-02 19:30:00\",\"24.9\",\"22.3\",\"33.4\",\"54.9\",\"82.1\"\r\n"
       "\"2024-03-04 07:20:00\",\"24.6\",\"21.9\",\"33.7\",\"55.2\",\"80.9\"\r\n",
       read_as({{day(2024, 3, 1), 81.4f}, {day(2024, 3, 2), 81.0f}, {day(2024, 3, 4), 80.9f}}, 6,
               "Weight (kg)")},
      // UTC times of a local midnight: the 18th at 23:00 is the 19th in Berlin, the 18th in
      // New York; two weigh-ins that are one Berlin date.
      {"a phone app's export in Berlin", phone_app,
       read_as({{day(2018, 1, 19), 82.3f},
                {day(2018, 1, 20), 82.0f},
                {day(2018, 1, 21), 81.7f},
                {day(2018, 7, 2), 79.5f}},
               2, "weight")},
      {"a phone app's export in New York", phone_app,
       read_as({{day(2018, 1, 18), 82.3f},
                {day(2018, 1, 19), 82.0f},
                {day(2018, 1, 20), 81.7f},
                {day(2018, 1, 21), 81.9f},
                {day(2018, 7, 1), 79.5f}},
               2, "weight"),
       new_york},
      // The header names no column of the import: the first date column and the first number
      // after it (past the time of day), the header's name for that column.
      {"a spreadsheet in German: semicolons, decimal commas, DD.MM.YYYY",
       "Datum;Uhrzeit;Gewicht (kg);Bemerkung\r\n"
       "01.02.2024;07:30;81,4;nach dem Laufen\r\n"
       "02.02.2024;07:10;81,1;\r\n"
       "3.2.2024;06:55;80,9;\"Urlaub; Hotel\"\r\n",
       read_as({{day(2024, 2, 1), 81.4f}, {day(2024, 2, 2), 81.1f}, {day(2024, 2, 3), 80.9f}}, 3,
               "Gewicht (kg)")},
      {"tabs without a header, after a byte-order mark",
       "\xEF\xBB\xBF"
       "2023-11-01\t06:55\t180.4\n"
       "2023-11-02\t07:02\t179.8\n"
       "2023-11-04\t06:49\t179.9\n",
       read_as({{day(2023, 11, 1), 180.4f}, {day(2023, 11, 2), 179.8f}, {day(2023, 11, 4), 179.9f}},
               3)},
      {"a US file, M/D/YYYY",
       "Date,Weight(lb)\n1/5/2024,182.4\n1/12/2024,181.0\n1/19/2024,180.6\n2/3/2024,180.2\n",
       read_as({{day(2024, 1, 5), 182.4f},
                {day(2024, 1, 12), 181.0f},
                {day(2024, 1, 19), 180.6f},
                {day(2024, 2, 3), 180.2f}},
               2, "Weight(lb)")},
      // Its first rows read either way; the 19th makes every one day first.
      {"a UK file, D/M/YYYY",
       "Date,Weight (kg)\n05/01/2024,82.4\n12/01/2024,82.0\n19/01/2024,81.6\n02/02/2024,81.3\n",
       read_as({{day(2024, 1, 5), 82.4f},
                {day(2024, 1, 12), 82.0f},
                {day(2024, 1, 19), 81.6f},
                {day(2024, 2, 2), 81.3f}},
               2, "Weight (kg)")},
      {"the diary's own --csv", trend_csv(diary_weigh_ins), read_as(diary_weigh_ins, 2, "weight")},
      {"readable rows among unreadable ones",
       "date,weight\n"      // 1
       "2024-05-01,80.1\n"  // 2
       "2024-05-02,\n"      // 3
           + repeated('a', 63) +
           "\xC3\xBC,80.0\n"    // 4: no date
           "2024-05-03,0\r\n"   // 5
           "2024-05-05,1e39\n"  // 6
           "2024-05-04," +
           repeated('x', 70000) +
           "\n"                                   // 7
           "\n"                                   // 8
           "# weighed at the gym from here on\n"  // 9
           "2024-02-30,80.0\n"                    // 10: no such day
           "2024-05-04,-80\n"                     // 11
           "2027-03-08,80.0\n"                    // 12: after today
           "2024-05-06,80.5 kg\n"                 // 13
           "\"2024-05-07,80.2\n"                  // 14: a quote left open
           "2024-05-07,80.3\n"                    // 15
           "date,weight\n"                        // 16: the header again
           "2027-12-24T08:00:00Z,79\n"            // 17: after today
           "2024-05-08,80.6",                     // 18: no line end
       read_as(
           {{day(2024, 5, 1), 80.1f}, {day(2024, 5, 7), 80.3f}, {day(2024, 5, 8), 80.6f}}, 2,
           "weight",
           {9,
            {{3, RowProblem::no_weight, "2024-05-02,", false},
             {4, RowProblem::no_date, repeated('a', 63), true},
             {5, RowProblem::weight_zero_or_below, "2024-05-03,0", false},
             {6, RowProblem::weight_beyond_range, "2024-05-05,1e39", false},
             {7, RowProblem::too_long, "2024-05-04," + repeated('x', 53), true}}},
           {2,
            {{12, RowProblem::after_today, "", false}, {17, RowProblem::after_today, "", false}}})},
      // A/B/YYYY after today is so under the reading the file takes, day first here.
      {"dates after today among D/M/YYYY", "8/3/2027,80\n7/3/2027,81\n3/3/2027,82\n13/3/2027,83\n",
       read_as(
           {{day(2027, 3, 3), 82}, {day(2027, 3, 7), 81}}, 2, "", {},
           {2,
            {{1, RowProblem::after_today, "", false}, {4, RowProblem::after_today, "", false}}})},
      {"every date after today, which is no refusal", "2027-03-08,80\n2028-01-01,81\n",
       read_as(
           {}, 2, "", {},
           {2,
            {{1, RowProblem::after_today, "", false}, {2, RowProblem::after_today, "", false}}})},
      // A DOS program's file ends at its Ctrl-Z.
      {"a Ctrl-Z after the text",
       "2024-01-01,80\r\n2024-01-02,81\x1a garbage\x1a 2024-01-03,82\x1a\r\n",
       read_as({{day(2024, 1, 1), 80}, {day(2024, 1, 2), 81}}, 2)},
      // What the whole file makes no import of.
      {"a byte 0", "date,weight\n2024-01-01,80\n2024-01-02\0,81\n"s, not_text_on(3)},
      {"a PNG image", "\x89PNG\r\n\x1a\n\0\0\0\rIHDR"s, not_text_on(3)},
      {"an escape", "2024-01-01,80\n\x1b[31m2024-01-02,81\n", not_text_on(2)},
      {"an empty file", "", refused(ImportRefusal::no_weigh_in)},
      {"a header alone", "date,weight\r\n", refused(ImportRefusal::no_weigh_in)},
      {"a letter", "Dear diary,\nI weighed 80 today.\n", refused(ImportRefusal::no_weigh_in)},
      {"dates without weights", "2024-01-01,\n2024-01-02,heavy\n",
       refused(ImportRefusal::no_weigh_in)},
      {"no weight above zero or within a single",
       "date,weight\n2024-01-01,0\n2024-01-02,-80\n2024-01-03,1e40\n2024-01-04,\n",
       refused(ImportRefusal::no_weight_in_range)},
      {"A/B/YYYY dates of both readings",
       "Date,Weight\n1/2/2024,80\n1/13/2024,81\n2/2/2024,80\n13/1/2024,82\n", both_readings(5, 3)},
  };
}

TEST(ImportReader, ReadsTheFilesPeopleHave) {
  for (const FileCase& c : files_as_users_have_them()) {
    SCOPED_TRACE(c.name);
    // Weigh-ins are expected in date order whatever the order of the rows: 7/3/2027 stands before
    // 3/3/2027 in its sample but after it in the result. That sample is day first because of
    // 13/3/2027 in its last row, which makes 8/3/2027 the day after today and not a day in August.
    EXPECT_EQ(read_import(c.bytes, today, c.zone), c.expected);
  }
}

// Whether `cut` is deep inside a run of one byte, where one cut is as good as another (and
// every cut of a line too long would take the test minutes).
bool inside_a_long_run(std::string_view bytes, std::size_t cut) {
  // Cuts within 100 bytes of either end of a run are still tried, so the places where a run starts
  // and stops stay covered.
  constexpr std::size_t depth = 100;
  // Has to come first: it keeps cut - depth from wrapping below zero and makes the piece taken
  // next a full 200 bytes, so front() has a byte to return.
  if (cut < depth || cut + depth > bytes.size()) return false;
  const std::string_view around = bytes.substr(cut - depth, 2 * depth);
  return around.find_first_not_of(around.front()) == std::string_view::npos;
}

// The file is read a block at a time, and a block ends anywhere: inside a quoted field, the
// byte-order mark, a CR LF, a multi-byte character.
TEST(ImportReader, ReadsTheSameWhereverTheBytesAreCut) {
  for (const FileCase& c : files_as_users_have_them()) {
    SCOPED_TRACE(c.name);
    const std::string_view bytes = c.bytes;
    // Runs from 0 up to and including the size, so an empty first block and an empty last block
    // are tried too.
    for (std::size_t cut = 0; cut <= bytes.size(); ++cut) {
      if (inside_a_long_run(bytes, cut)) continue;
      // A reader carries its half-read line and its findings from one block to the next, so each
      // cut needs a fresh one.
      ImportReader reader(today, c.zone);
      reader.feed(bytes.substr(0, cut));
      reader.feed(bytes.substr(cut));
      // finish() also has to take in a last line without a line end, such as 2024-05-08,80.6 in
      // the sample of mixed rows.
      EXPECT_EQ(reader.finish(), c.expected) << "cut at " << cut;
    }
    // A single cut leaves at least two bytes of a byte-order mark together; here each of its three
    // bytes arrives alone. No long run is skipped either.
    ImportReader byte_by_byte(today, c.zone);
    // The view points at the loop's own copy of the byte, which is gone after the call, so the
    // reader must copy what it wants to keep.
    for (const char byte : bytes) byte_by_byte.feed(std::string_view(&byte, 1));
    EXPECT_EQ(byte_by_byte.finish(), c.expected);
  }
}

TEST(ImportReader, TakesALineUpToTheLongest) {
  // A weigh-in padded with blanks to exactly the longest line, and to one byte more.
  const std::string longest = "2024-01-02," + repeated(' ', longest_import_line - 13) + "80";
  // Guards the 13 above, which is the 11 bytes of "2024-01-02," and the 2 of "80". If they did not
  // add up, the cases below would miss the limit they are meant to touch.
  ASSERT_EQ(longest.size(), longest_import_line);
  const std::vector<WeighIn> read = {{day(2024, 1, 2), 80}};
  const struct {
    const char* name;
    std::string bytes;
    std::vector<WeighIn> weigh_ins;
    std::int64_t too_long;
  } cases[] = {
      {"the longest line", longest + "\r\n", read, 0},
      {"the longest line, the file's last", longest, read, 0},
      {"a byte-order mark before it", "\xEF\xBB\xBF" + longest + "\n", read, 0},
      {"one byte more", " " + longest + "\n2024-01-03,81\n", {{day(2024, 1, 3), 81}}, 1},
      {"a megabyte of one line",
       repeated('9', 1 << 20) + "\n2024-01-03,81\n",
       {{day(2024, 1, 3), 81}},
       1},
  };
  // The limit counts neither the line end nor a byte-order mark: the same line passes with CR LF
  // and with the three bytes of the mark before it. One blank more makes it too long, and the line
  // after it must still be read.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const ImportReading reading = read_import(c.bytes, today, berlin);
    EXPECT_EQ(reading.weigh_ins, c.weigh_ins);
    EXPECT_EQ(reading.unreadable.count, c.too_long);
    if (c.too_long > 0) {
      // at() throws on an empty list, so a missing entry fails the test rather than reading past
      // the end.
      EXPECT_EQ(reading.unreadable.first.at(0).problem, RowProblem::too_long);
    }
  }
}

TEST(ImportReader, NamesItsProblemsInWords) {
  const struct {
    RowProblem problem;
    const char* words;
  } cases[] = {
      {RowProblem::too_long, "too long"},
      {RowProblem::no_date, "no date"},
      {RowProblem::no_weight, "no weight"},
      {RowProblem::weight_zero_or_below, "weight zero or below"},
      {RowProblem::weight_beyond_range, "weight beyond range"},
      {RowProblem::after_today, "after today"},
  };
  for (const auto& c : cases) EXPECT_EQ(problem_words(c.problem), c.words);
}

TEST(WrittenDate, ReadsTheFormsOfTheDate) {
  using Form = WrittenDate::Form;
  using std::chrono::milliseconds;
  // Sets no form, since a date without a zone is the default one; a missing time of day is
  // midnight.
  const auto local = [](CalendarDay on, milliseconds time = milliseconds{0}) {
    WrittenDate date;
    date.day = on;
    date.time_of_day = time;
    return date;
  };
  // The instant is in UTC, with the written offset already taken off: 07:41+02:00 is 05:41,
  // 01:00-05 is 06:00, and 23:30-01:00 is 00:30 of the next day. Digits beyond the millisecond are
  // cut, so .1234 gives 123 ms.
  const auto instant = [](CalendarDay on, milliseconds time) {
    WrittenDate date;
    date.form = Form::instant;
    date.instant = sys_days{on} + time;
    return date;
  };
  // Holds both readings, because one date cannot tell which is meant; that is settled over the
  // whole file. A reading that gives no real day is empty: 11/13/2026 is only month first,
  // 13/11/2026 only day first, and 13/13/2026 is no date at all.
  const auto slashed = [](std::optional<CalendarDay> month_first,
                          std::optional<CalendarDay> day_first, milliseconds time = {}) {
    WrittenDate date;
    date.form = Form::slashed;
    date.month_first = month_first;
    date.day_first = day_first;
    date.time_of_day = time;
    return date;
  };
  const CalendarDay november_3 = day(2026, 11, 3);
  // The separator decides the order of the parts: 11-03-2026 is month first, so 13-03-2026 is no
  // date, while 3.11.2026 is day first. AM and PM go with slashed dates only, where 12:10 am is
  // ten past midnight and 13:00 PM is refused. The whole field must be used up: even a blank at
  // the end makes it no date.
  const struct {
    const char* field;
    std::optional<WrittenDate> date;
  } cases[] = {
      {"2026-11-03", local(november_3)},
      {"2026-11-03 07:41", local(november_3, 7h + 41min)},
      {"2026-11-03T07:41:09", local(november_3, 7h + 41min + 9s)},
      {"2026-11-03t07:41:09.5", local(november_3, 7h + 41min + 9s + 500ms)},
      {"2026-11-03T07:41:00.000Z", instant(november_3, 7h + 41min)},
      {"2026-11-03T07:41:00.1234z", instant(november_3, 7h + 41min + 123ms)},
      {"2026-11-03T07:41:00+02:00", instant(november_3, 5h + 41min)},
      {"2026-11-03T07:41+0530", instant(november_3, 2h + 11min)},
      {"2026-11-03T01:00-05", instant(november_3, 6h)},
      {"2026-11-03T23:30:00-01:00", instant(day(2026, 11, 4), 30min)},
      {"11-03-2026", local(november_3)},
      {"3.11.2026", local(november_3)},
      {"03.11.2026 18:05", local(november_3, 18h + 5min)},
      {"11/3/2026", slashed(november_3, day(2026, 3, 11))},
      {"11/13/2026", slashed(day(2026, 11, 13), std::nullopt)},
      {"13/11/2026", slashed(std::nullopt, day(2026, 11, 13))},
      {"11/3/2026 7:05:00 AM", slashed(november_3, day(2026, 3, 11), 7h + 5min)},
      {"11/3/2026 12:10 am", slashed(november_3, day(2026, 3, 11), 10min)},
      {"11/3/2026 12:10PM", slashed(november_3, day(2026, 3, 11), 12h + 10min)},
      {"11/3/2026 7:05 PM", slashed(november_3, day(2026, 3, 11), 19h + 5min)},
      {"0000-01-01", local(day(0, 1, 1))},
      // No dates.
      {"", std::nullopt},
      {"2026-11-3", std::nullopt},
      {"2026-02-29", std::nullopt},
      {"2026-11-03 ", std::nullopt},
      {"2026-11-03T", std::nullopt},
      {"2026-11-03T7:41", std::nullopt},
      {"2026-11-03T24:00", std::nullopt},
      {"2026-11-03T07:60", std::nullopt},
      {"2026-11-03T07:41:00+2", std::nullopt},
      {"2026-11-03T07:41:00+02:", std::nullopt},
      {"2026-11-03T07:41:00+24:00", std::nullopt},
      {"2026-11-03T07:41:00.", std::nullopt},
      {"2026-11-03T07:41:00 AM", std::nullopt},
      {"2026-11-03 (Tuesday)", std::nullopt},
      {"13-03-2026", std::nullopt},
      {"31.11.2026", std::nullopt},
      {"3.11.26", std::nullopt},
      {"11/3/2026Z", std::nullopt},
      {"11/3/2026 13:00 PM", std::nullopt},
      {"11/3/2026T07:00", std::nullopt},
      {"11/3-2026", std::nullopt},
      {"13/13/2026", std::nullopt},
      {"2/30/2026", std::nullopt},
      {"20261103", std::nullopt},
      {"yesterday", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(written_date(c.field), c.date) << c.field;
}

TEST(WeightOfField, ReadsANumberAsASingle) {
  using Reading = FieldWeight::Reading;
  // With decimal_comma set, a point is still accepted, but a second comma is not. The sign is
  // looked at before the range, so -1e50 is zero or below rather than beyond range. 1e-50 is above
  // zero but too small for a single, and counts as beyond range, not as zero. 3.4028234e38 reads
  // as the largest finite single.
  const struct {
    const char* field;
    bool decimal_comma;
    // An empty {} is the default, the answer for a field that is not a number; inf and nan get it
    // as well.
    FieldWeight weight;
  } cases[] = {
      {"81.4", false, {Reading::weight, 81.4f}},
      {"185", false, {Reading::weight, 185}},
      {".5", false, {Reading::weight, 0.5f}},
      {"1e+07", false, {Reading::weight, 1e7f}},
      {"81,4", true, {Reading::weight, 81.4f}},
      {"81.4", true, {Reading::weight, 81.4f}},
      {"81,4", false, {}},
      {"1,081,4", true, {}},
      {"81.4 kg", false, {}},
      {"+81.4", false, {}},
      {"", false, {}},
      {"inf", false, {}},
      {"-inf", false, {}},
      {"nan", false, {}},
      {"0", false, {Reading::zero_or_below}},
      {"-0", false, {Reading::zero_or_below}},
      {"-81.4", false, {Reading::zero_or_below}},
      {"-1e50", false, {Reading::zero_or_below}},
      {"1e39", false, {Reading::beyond_range}},
      {"1e-50", false, {Reading::beyond_range}},
      {"3.4028234e38", false, {Reading::weight, 3.4028234e38f}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(weight_of_field(c.field, c.decimal_comma), c.weight) << c.field;
  }
}

TEST(ImportFields, PartsALineTheCsvWayAndForgives) {
  using Fields = std::vector<std::string>;
  // Blanks around a field go, and a doubled quote inside quotes is one quote. Text after the
  // closing quote is kept, so "Weight" (kg) loses only its quotes. A quote that does not begin the
  // field is an ordinary character, as in 5'11". An empty line still has one field, and a
  // separator at the end adds an empty one.
  const struct {
    const char* line;
    char separator;
    Fields fields;
  } cases[] = {
      {"2024-01-01,80", ',', {"2024-01-01", "80"}},
      {" 2024-01-01 , 80 ", ',', {"2024-01-01", "80"}},
      {"2024-01-01;80,4;", ';', {"2024-01-01", "80,4", ""}},
      {"\"a,b\",\"say \"\"hi\"\"\"", ',', {"a,b", "say \"hi\""}},
      {"\"Weight\" (kg),x", ',', {"Weight (kg)", "x"}},
      {"5'11\",\"tall", ',', {"5'11\"", "tall"}},
      {"\"open, to the end", ',', {"open, to the end"}},
      {"a\t\tb", '\t', {"a", "", "b"}},
      {"", ',', {""}},
  };
  for (const auto& c : cases) EXPECT_EQ(import_fields(c.line, c.separator), c.fields) << c.line;
}

TEST(ColumnsNamed, FindsTheDateAndTheWeight) {
  using Names = std::vector<std::string>;
  // Case does not matter and a unit in brackets may follow, but "weight trend" and "body weight"
  // are passed over for a plainer name. Of two date columns the first is taken: Time at 0, not
  // Date at 1. "weight date" counts as a date.
  const struct {
    Names names;
    // The date's index comes first, then the weight's, both from 0. Without both there is no
    // result; the German sample above shows that such a file can still be read, by what its
    // columns hold.
    std::optional<ImportColumns> columns;
  } cases[] = {
      {{"dateTime", "bmi", "weight"}, ImportColumns{0, 2}},
      {{"Weight (kg)", "\"Date\""}, ImportColumns{1, 0}},
      {{"Time", "Date", "WEIGHT", "weight trend"}, ImportColumns{0, 2}},
      {{"date", "body weight", "Weight(lb)"}, ImportColumns{0, 2}},
      {{"weight date", "weight"}, ImportColumns{0, 1}},
      {{"Datum", "Gewicht"}, std::nullopt},
      {{"date", "trend"}, std::nullopt},
      {{"weight"}, std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(columns_named(c.names), c.columns) << c.names.at(0);
}

}  // namespace
}  // namespace korvalto::long_view
