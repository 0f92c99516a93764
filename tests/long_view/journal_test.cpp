#include "long_view/journal.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "long_view/weight_text.h"

namespace korvalto::long_view {
namespace {

CalendarDay march(unsigned day) {
  return CalendarDay{std::chrono::year{2027} / 3 / day};
}

// weigh_ins is in date order with one entry a date, whatever the order of the lines in bytes.
// skipped_lines leaves out blank lines and a header on the first line.
struct ReadingCase {
  const char* name;
  std::string bytes;
  std::vector<WeighIn> weigh_ins;
  int skipped_lines;
};

// The journals of hand edits and torn appends, with what the reader makes of them.
std::vector<ReadingCase> hand_edited_journals() {
  // A last line without its line feed is counted as skipped even when it looks whole, because 18
  // may be the start of 184 and nothing in the text tells. In the last case the ten skipped lines
  // are those between the first header and the final weigh-in.
  return {
      {"as the diary writes it",
       "date,weight\r\n2027-03-01,185\r\n2027-03-02,184.5\r\n",
       {{march(1), 185}, {march(2), 184.5f}},
       0},
      {"an empty journal", "", {}, 0},
      {"the header alone", "date,weight\r\n", {}, 0},
      {"no header", "2027-03-01,185\r\n", {{march(1), 185}}, 0},
      {"a date given twice: the later line wins",
       "date,weight\r\n2027-03-01,1850\r\n2027-03-02,184\r\n2027-03-01,185\r\n",
       {{march(1), 185}, {march(2), 184}},
       0},
      {"lines out of order",
       "date,weight\r\n2027-03-05,183\r\n2027-03-01,185\r\n2027-03-03,184\r\n",
       {{march(1), 185}, {march(3), 184}, {march(5), 183}},
       0},
      {"a torn last line", "date,weight\r\n2027-03-01,185\r\n2027-03-02,18", {{march(1), 185}}, 1},
      {"a last line that lacks only its line end",
       "date,weight\r\n2027-03-01,185\r\n2027-03-02,184",
       {{march(1), 185}},
       1},
      {"a last line cut after its carriage return",
       "2027-03-01,185\r\n2027-03-02,184\r",
       {{march(1), 185}},
       1},
      {"a line of text",
       "date,weight\r\n2027-03-01,185\r\nweighed at the gym\r\n2027-03-02,184\r\n",
       {{march(1), 185}, {march(2), 184}},
       1},
      {"empty lines", "date,weight\r\n\r\n2027-03-01,185\r\n  \r\n\r\n", {{march(1), 185}}, 0},
      {"line feeds alone, blanks and quotes",
       "Date, Weight\n 2027-03-01 , 185 \n\"2027-03-02\",\"184.5\"\n2027-03-03,1.835e2\n",
       {{march(1), 185}, {march(2), 184.5f}, {march(3), 183.5f}},
       0},
      {"a byte-order mark from a spreadsheet",
       "\xEF\xBB\xBF"
       "date,weight\r\n2027-03-01,185\r\n",
       {{march(1), 185}},
       0},
      {"lines it cannot read",
       "date,weight\r\n"
       "2027-02-30,185\r\n"        // no such day
       "03-01-2027,185\r\n"        // the history's form of a date
       "2027-03-01,185,184.2\r\n"  // a third field
       "2027-03-01,185 lbs\r\n"    // text after the weight
       "2027-03-01,185,5\r\n"      // a decimal comma
       "2027-03-01,\r\n"           // no weight
       "2027-03-01,inf\r\n"
       "2027-03-01,1e99\r\n"   // beyond a single
       "\"2027-03-01,185\r\n"  // a quote left open
       "date,weight\r\n"       // a header that is not the first line
       "2027-03-02,184\r\n",
       {{march(2), 184}},
       10},
  };
}

TEST(JournalReader, TakesHandEdits) {
  for (const ReadingCase& c : hand_edited_journals()) {
    SCOPED_TRACE(c.name);
    const JournalReading reading = read_journal(c.bytes);
    EXPECT_EQ(reading.weigh_ins, c.weigh_ins);
    EXPECT_EQ(reading.skipped_lines, c.skipped_lines);
  }
}

// A journal is read a block at a time, and a block ends anywhere: inside a line, between its
// carriage return and its line feed, inside the byte-order mark.
TEST(JournalReader, ReadsTheSameWhereverTheBytesAreCut) {
  for (const ReadingCase& c : hand_edited_journals()) {
    SCOPED_TRACE(c.name);
    // The cut runs from 0 to the full size, both included, so an empty block is fed first once and
    // last once and must change nothing.
    for (std::size_t cut = 0; cut <= c.bytes.size(); ++cut) {
      JournalReader reader;
      reader.feed(std::string_view(c.bytes).substr(0, cut));
      reader.feed(std::string_view(c.bytes).substr(cut));
      const JournalReading reading = reader.finish();
      EXPECT_EQ(reading.weigh_ins, c.weigh_ins) << "cut at " << cut;
      EXPECT_EQ(reading.skipped_lines, c.skipped_lines) << "cut at " << cut;
    }
    JournalReader byte_by_byte;
    // The view points at the loop's own copy of the byte, which is gone after the step, so the
    // reader has to keep bytes and not views.
    for (const char byte : c.bytes) byte_by_byte.feed(std::string_view(&byte, 1));
    const JournalReading reading = byte_by_byte.finish();
    EXPECT_EQ(reading.weigh_ins, c.weigh_ins);
    EXPECT_EQ(reading.skipped_lines, c.skipped_lines);
  }
}

TEST(JournalReader, PassesOverALineTooLongToHold) {
  // A weigh-in padded with blanks to exactly the longest line, and to one byte more.
  const std::string longest = "2027-03-02," + std::string(longest_journal_line - 14, ' ') + "184";
  // The date and its comma are 11 characters and 184 is 3, which is where the 14 comes from.
  ASSERT_EQ(longest.size(), longest_journal_line);
  const std::string zeros(1 << 20, '\0');
  // The limit counts what stands before the line end: neither the carriage return, the line feed
  // nor the byte-order mark uses it up. With one blank more the whole line is lost, although
  // blanks before a date are accepted in a shorter line.
  const ReadingCase cases[] = {
      {"the longest line", longest + "\r\n", {{march(2), 184}}, 0},
      {"the longest line ended by a line feed", longest + "\n", {{march(2), 184}}, 0},
      {"a byte-order mark before the longest line",
       "\xEF\xBB\xBF" + longest + "\r\n",
       {{march(2), 184}},
       0},
      {"one byte more", " " + longest + "\r\n", {}, 1},
      {"a megabyte of zeros between two weigh-ins",
       "2027-03-01,185\r\n" + zeros + "\r\n2027-03-03,183\r\n",
       {{march(1), 185}, {march(3), 183}},
       1},
      {"a megabyte of zeros at the end", "2027-03-01,185\r\n" + zeros, {{march(1), 185}}, 1},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    // In blocks of 1000 the megabyte of zeros goes through more than a thousand calls of feed and
    // must still count as one skipped line; the other size feeds it all at once.
    for (const std::size_t block : {std::size_t{1000}, c.bytes.size()}) {
      JournalReader reader;
      for (std::size_t at = 0; at < c.bytes.size(); at += block) {
        reader.feed(std::string_view(c.bytes).substr(at, block));
      }
      const JournalReading reading = reader.finish();
      EXPECT_EQ(reading.weigh_ins, c.weigh_ins) << "blocks of " << block;
      EXPECT_EQ(reading.skipped_lines, c.skipped_lines) << "blocks of " << block;
    }
  }
}

// The lines passed over, each whole as the pieces handed over make it, fed to a reader cut into
// pieces of `block` bytes (the first piece cut at `first` bytes).
std::vector<std::string> passed_over_lines(std::string_view bytes, std::size_t first,
                                           std::size_t block, int& skipped_lines) {
  std::vector<std::string> lines;
  std::string line;
  JournalReader reader(JournalReader::Start::file_start,
                       [&](std::string_view piece, bool line_ends) {
                         line += piece;
                         if (!line_ends) return;
                         lines.push_back(line);
                         line.clear();
                       });
  reader.feed(bytes.substr(0, first));
  for (std::size_t at = first; at < bytes.size(); at += block) reader.feed(bytes.substr(at, block));
  skipped_lines = reader.finish().skipped_lines;
  EXPECT_EQ(line, "") << "a line handed over without its end";
  return lines;
}

// Every line that the reader counts as passed over is handed over as it stands in the file,
// without its line end and a byte-order mark, and no other: so the import can keep them.
TEST(JournalReader, HandsOverTheLinesItPassesOver) {
  const std::string too_long = "note " + std::string(longest_journal_line, 'x') + "\r end";
  const struct {
    const char* name;
    std::string bytes;
    std::vector<std::string> lines;
  } cases[] = {
      {"as the diary writes it", "date,weight\r\n2027-03-01,185\r\n", {}},
      {"a line of text, a header further on and a torn last line",
       "date,weight\r\n2027-03-01,185\r\nweighed at the gym\r\n\r\ndate,weight\n"
       "2027-03-02,184\r\n2027-03-03,18",
       {"weighed at the gym", "date,weight", "2027-03-03,18"}},
      {"a first line of text after a byte-order mark",
       "\xEF\xBB\xBF"
       "my weights\r\n2027-03-01,185\r\n",
       {"my weights"}},
      {"a last line cut after its carriage return", "2027-03-01,185\r\nhalf\r", {"half"}},
      {"a carriage return inside a line", "a\rb\r\n2027-03-01,185\n", {"a\rb"}},
      {"a line too long to hold, with a carriage return inside",
       "2027-03-01,185\r\n" + too_long + "\r\n2027-03-02,184\r\n",
       {too_long}},
      {"a first line too long to hold after a byte-order mark",
       "\xEF\xBB\xBF" + too_long + "\n",
       {too_long}},
      {"a last line too long to hold, without its line end",
       "2027-03-01,185\r\n" + too_long,
       {too_long}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const JournalReading whole = read_journal(c.bytes);
    ASSERT_EQ(whole.skipped_lines, static_cast<int>(c.lines.size()));
    for (const std::size_t block : {std::size_t{1}, std::size_t{7}, c.bytes.size() + 1}) {
      for (std::size_t first = 0; first <= std::min<std::size_t>(c.bytes.size(), 40); ++first) {
        int skipped = 0;
        EXPECT_EQ(passed_over_lines(c.bytes, first, block, skipped), c.lines)
            << "blocks of " << block << ", the first of " << first;
        EXPECT_EQ(skipped, whole.skipped_lines);
      }
    }
  }
}

// The end of a large journal starts inside one of its lines: that piece is passed over, and a
// header there is a line like any other.
TEST(JournalReader, FromInsideTheFilePassesOverThePieceOfALineItStartsIn) {
  // The piece before the first line feed is dropped without being counted, so 7-03-01,185 gives 0
  // skipped lines, and so does a text with no line feed at all. In the second case the piece is
  // empty, and the line after it is kept whole.
  const ReadingCase cases[] = {
      {"a weigh-in cut at its start", "7-03-01,185\r\n2027-03-02,184\r\n", {{march(2), 184}}, 0},
      {"a start right after a line end", "\n2027-03-02,184\r\n", {{march(2), 184}}, 0},
      {"nothing but a piece", "27-03-02,18", {}, 0},
      {"a header further on", "ght\r\ndate,weight\r\n2027-03-02,184\r\n", {{march(2), 184}}, 1},
      {"a torn last line", "5\r\n2027-03-02,184\r\n2027-03-03,18", {{march(2), 184}}, 1},
  };
  for (const ReadingCase& c : cases) {
    SCOPED_TRACE(c.name);
    JournalReader reader(JournalReader::Start::inside_file);
    reader.feed(c.bytes);
    const JournalReading reading = reader.finish();
    EXPECT_EQ(reading.weigh_ins, c.weigh_ins);
    EXPECT_EQ(reading.skipped_lines, c.skipped_lines);
  }
}

TEST(JournalReader, FindsTheWeighInOfADay) {
  // Day 2 falls between the two stored days and day 4 after the last, where a search in order
  // could give back a neighbour or run past the end.
  const JournalReading reading = read_journal("2027-03-03,184\r\n2027-03-01,185\r\n");
  ASSERT_NE(reading.on(march(3)), nullptr);
  EXPECT_EQ(reading.on(march(3))->weight, 184);
  EXPECT_EQ(reading.on(march(2)), nullptr);
  EXPECT_EQ(reading.on(march(4)), nullptr);
}

TEST(JournalLine, IsTheIsoDateAndTheShortestWeight) {
  const struct {
    WeighIn weigh_in;
    const char* line;
  } cases[] = {
      {{march(7), 185}, "2027-03-07,185\r\n"},
      {{march(7), 180.5f}, "2027-03-07,180.5\r\n"},
      {{march(7), 183.3f}, "2027-03-07,183.3\r\n"},
      {{march(7), 0.1f}, "2027-03-07,0.1\r\n"},
      {{march(7), -4}, "2027-03-07,-4\r\n"},
      {{march(7), 1e7f}, "2027-03-07,1e+07\r\n"},
      {{CalendarDay{std::chrono::year{1999} / 12 / 31}, 200}, "1999-12-31,200\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(journal_line(c.weigh_in), c.line);
    EXPECT_EQ(read_journal(c.line).weigh_ins, std::vector<WeighIn>{c.weigh_in}) << c.line;
  }
}

// Every weight the journal writes it reads back as the same single, over singles of every
// exponent, denormals among them.
TEST(JournalLine, ASingleOfEveryExponentReadsBackAndNoOtherTextIsAWeight) {
  // The steps are spread over nearly the whole range of 32-bit patterns: 200,000 times 21,473 is
  // 4,294,600,000, just under 2 to the 32nd, so bits does not wrap. An exponent spans 8,388,608
  // patterns and gets about 390 of them, for either sign.
  std::uint32_t bits = 0x00000001;
  for (int step = 0; step < 200'000; ++step, bits += 21'473u) {
    float weight = 0;
    std::memcpy(&weight, &bits, sizeof weight);
    if (!std::isfinite(weight)) continue;
    const std::string text = shortest_weight(weight);
    ASSERT_EQ(weight_of_text(text), weight) << bits << ": " << text;
  }
  // 1e39 is above the largest single and 1e-60 below the smallest, and both are refused, not
  // turned into infinity or 0. Blanks are refused too, though the journal reader accepts them
  // around a field.
  for (const char* refused : {"", "-", ".", "1.2.3", "+5", " 5", "5 ", "1e", "1e+", "0x10", "inf",
                              "nan", "1e39", "1e-60", "12a"}) {
    EXPECT_EQ(weight_of_text(refused), std::nullopt) << refused;
  }
}

TEST(JournalLine, EveryWeightReadsBackAsTheSameSingle) {
  for (float weight :
       {183.3f, 0.3f, 1.0f / 3, 99.99f, 123456.79f, 1e-5f, std::numeric_limits<float>::max(),
        std::numeric_limits<float>::denorm_min()}) {
    const std::string text = shortest_weight(weight);
    EXPECT_EQ(weight_of_text(text), weight) << text;
    // No shorter text would do: one digit less reads as another single.
    float shorter = 0;
    const auto mark = text.find_first_of("e");
    const std::string digits = text.substr(0, mark);
    // Only a text with a decimal point is cut: 183.3 becomes 183. and reads as 183, and
    // 3.4028235e+38 loses its 5 and keeps the exponent.
    if (digits.size() > 1 && digits.find('.') != std::string::npos) {
      const std::string cut = digits.substr(0, digits.size() - 1) +
                              (mark == std::string::npos ? "" : text.substr(mark));
      std::from_chars(cut.data(), cut.data() + cut.size(), shorter);
      EXPECT_NE(shorter, weight) << cut;
    }
  }
}

}  // namespace
}  // namespace korvalto::long_view
