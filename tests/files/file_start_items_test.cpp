#include "files/file_start_items.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/channel.h"
#include "files/numeric_syntax.h"
#include "support/memory_host_files.h"

namespace korvalto::files {
namespace {

// One read's result: the text item's value or the number's, or the error.
struct Read {
  // Holds numbers as printed text too, so that one comparison serves both kinds of item. It stays
  // empty when the read failed.
  std::string value;
  // Zero means that the read succeeded.
  std::uint16_t failure = 0;

  friend bool operator==(const Read&, const Read&) = default;
};

// GoogleTest finds this by argument lookup and uses it to show a Read in a failed expectation.
void PrintTo(const Read& read, std::ostream* out) {
  *out << ::testing::PrintToString(read.value) << " error " << read.failure;
}

std::string number_value(float value) {
  return ::testing::PrintToString(value);
}

// The reads of `kinds` through channel 1, as the diary reads the file, up to the first error.
std::vector<Read> channel_reads(const std::string& content, const std::vector<ItemKind>& kinds) {
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", content);
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::input);
  std::vector<Read> reads;
  for (const ItemKind kind : kinds) {
    try {
      reads.push_back({kind == ItemKind::text ? channel.read_text_item()
                                              : number_value(channel.read_number_item().value())});
    } catch (const errors::RaisedError& raised) {
      reads.push_back({"", raised.code()});
      break;
    }
  }
  return reads;
}

// The reads of `kinds` from the first bytes of the file, as far as they tell: nothing for an
// item they do not tell whole, and from there on.
std::vector<std::optional<Read>> start_reads(const std::string& bytes, bool whole,
                                             const std::vector<ItemKind>& kinds) {
  FileStartItems items(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       whole);
  // Sized to the whole input and handed to every read. The text values are copied into strings of
  // their own before the next read gets the same room.
  std::string room(bytes.size(), '\0');
  std::vector<std::optional<Read>> reads;
  for (const ItemKind kind : kinds) {
    const FileStartItems::Item item = items.read(kind, room);
    // An error of the read itself ends the list, as a raised error does in channel_reads.
    if (item.failure != 0) {
      reads.push_back(Read{"", item.failure});
      break;
    }
    // An item that is not told whole keeps its place as nullopt, so later positions still line up
    // with the channel's.
    if (!item.text_whole) {
      reads.push_back(std::nullopt);
      continue;
    }
    if (kind == ItemKind::text) {
      reads.push_back(Read{std::string(text_item_value(item.text, item.quoted))});
      continue;
    }
    // A number can fail a second time here: its text was told whole, but the syntax may refuse it.
    // That also ends the list, to match the channel, which raises the error from the same read.
    const NumberReading number = read_numeric_text(item.text);
    reads.push_back(number.failure != 0 ? Read{"", number.failure}
                                        : Read{number_value(number.number.value)});
    if (number.failure != 0) break;
  }
  return reads;
}

struct StartCase {
  const char* what;
  std::string content;
  std::vector<ItemKind> kinds;
};

void PrintTo(const StartCase& c, std::ostream* out) {
  *out << c.what;
}

class FileStartItemsTest : public ::testing::TestWithParam<StartCase> {};

// Read whole, a file's first bytes give the channel's items; cut short anywhere, they give an
// item only where it is the channel's, whatever follows.
TEST_P(FileStartItemsTest, GiveTheChannelsItemsAsFarAsTheBytesTell) {
  const StartCase& c = GetParam();
  const std::vector<Read> expected = channel_reads(c.content, c.kinds);
  const std::vector<std::optional<Read>> whole = start_reads(c.content, true, c.kinds);
  ASSERT_EQ(whole.size(), expected.size());
  // An optional without a value never equals a Read, so with the complete file every item has to
  // be told.
  for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(whole[i], expected[i]) << i;

  // The cuts run from no bytes to all but the last one and are passed as not whole, so the reader
  // must allow for any bytes that might follow.
  for (std::size_t cut = 0; cut < c.content.size(); ++cut) {
    SCOPED_TRACE("the first " + std::to_string(cut) + " bytes");
    const std::vector<std::optional<Read>> reads =
        start_reads(c.content.substr(0, cut), false, c.kinds);
    for (std::size_t i = 0; i < reads.size(); ++i) {
      if (!reads[i]) continue;
      // An item told beyond the channel's first error would have nothing to be compared with, and
      // is a failure in itself.
      ASSERT_LT(i, expected.size());
      EXPECT_EQ(*reads[i], expected[i]) << i;
    }
  }
}

using enum ItemKind;
using namespace std::string_literals;
// The order of items in a configuration file. In the first case they are "Jan Smith", 5, "Fat
// Albert", 150 and 1, and the line after them is never asked for.
const std::vector<ItemKind> configuration = {text, number, text, number, number};

// The case with bytes 0 needs the s suffix: it keeps the literal's full length, where a plain
// literal would become a string that ends at the first of them.
INSTANTIATE_TEST_SUITE_P(
    Files, FileStartItemsTest,
    ::testing::Values(StartCase{"the first run's configuration",
                                "Jan Smith\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\nYou may...\r\n",
                                configuration},
                      StartCase{"a name in quotes across lines, numbers after spaces",
                                "\"Smith,\r\nJan\"  \r\n 5 lbs\r\nAl\n150\r\n 1", configuration},
                      StartCase{"a comma in the name, line feeds alone",
                                "Smith, Jan\n5\n\nAl\n150\n1\n", configuration},
                      StartCase{"a byte-order mark, blanks and bytes 0",
                                "\xef\xbb\xbf \t Jan\0\0 \r\n 1\0"
                                "85 \r\n\t\r\n 150,1"s,
                                configuration},
                      StartCase{"a byte 26 before the last item",
                                "Jan\r\n5\r\nAl\r\n150\r\n\x1a 1\r\n", configuration},
                      StartCase{"numbers the syntax refuses", "1.5%\r\n1E39\r\n", {number, number}},
                      StartCase{"the history",
                                "\"03-07-2027\" \r\n 180 \r\n 181\r\r\n 1.5E+02 \r\n",
                                {text, number, number, number, number}},
                      StartCase{"a quote never closed", "\"Jan\r\n5\r\n", {text, number}}));

// The history's weights as the day's scan reads them, the end test of the weight list before
// each (blank lines are no weights): the weights through channel 1 and then "end", up to the
// first error.
std::vector<Read> channel_weights(const std::string& content) {
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", content);
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::input);
  std::vector<Read> reads;
  try {
    channel.read_text_item();
    while (!channel.end_of_weight_list()) {
      reads.push_back({number_value(channel.read_number_item().value())});
    }
    reads.push_back({"end"});
  } catch (const errors::RaisedError& raised) {
    reads.push_back({"", raised.code()});
  }
  return reads;
}

// The same from the first bytes of the file, as far as they tell: up to the first end test or
// weight they do not tell, which is nothing.
std::vector<std::optional<Read>> start_weights(const std::string& bytes, bool whole) {
  FileStartItems items(std::span(reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()),
                       whole);
  std::string room(bytes.size(), '\0');
  std::vector<std::optional<Read>> reads;
  const FileStartItems::Item date = items.read(text, room);
  if (date.failure != 0) return {Read{"", date.failure}};
  for (;;) {
    const std::optional<bool> end = items.end_of_weight_list();
    if (!end) return reads;
    if (*end) {
      reads.push_back(Read{"end"});
      return reads;
    }
    const FileStartItems::Item item = items.read(number, room);
    if (item.failure != 0) {
      reads.push_back(Read{"", item.failure});
      return reads;
    }
    if (!item.text_whole) return reads;
    const NumberReading weight = read_numeric_text(item.text);
    if (weight.failure != 0) {
      reads.push_back(Read{"", weight.failure});
      return reads;
    }
    reads.push_back(Read{number_value(weight.number.value)});
  }
}

// Read whole, a history's first bytes give the channel's weights and the end of its weight list;
// cut short anywhere, they give a weight or the end only where the channel does.
TEST(FileStartItemsWeightList, GivesTheChannelsWeightsAndItsEndAsFarAsTheBytesTell) {
  const struct {
    const char* what;
    std::string content;
  } histories[] = {
      {"the diary's own", "04-01-2027\r\n 180 \r\n 181 \r\n"},
      {"no weights", "04-01-2027\r\n"},
      {"no line end after the date", "04-01-2027"},
      {"blank lines between and after", "04-01-2027\r\n\r\n 180 \r\n  \r\n\t\r\n 181\r\n \t \n"},
      {"\\r\\r\\n line ends", "04-01-2027\r\r\n 180 \r\r\n 181 \r\r\n"},
      {"line feeds alone", "04-01-2027\n180\n\n181\n"},
      {"a weight after a tab", "04-01-2027\r\n\t 7 \r\n\t\t\r\n"},
      {"blanks without a line end at the end", "04-01-2027\r\n 180 \r\n \t  "},
      {"a byte 26 after a blank line", "04-01-2027\r\n 180 \r\n\t\r\n\x1a 181 \r\n"},
      {"bytes 0 on a line",
       "04-01-2027\r\n 18\0"
       "0 \r\n\0\r\n"s},
      {"two weights on a line", "04-01-2027\r\n 180 lbs\r\n 181,182\r\n"},
      {"a weight beyond a single", "04-01-2027\r\n 180 \r\n 1E99 \r\n 181 \r\n"},
  };
  for (const auto& history : histories) {
    SCOPED_TRACE(history.what);
    const std::vector<Read> expected = channel_weights(history.content);
    const std::vector<std::optional<Read>> whole = start_weights(history.content, true);
    ASSERT_EQ(whole.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(whole[i], expected[i]) << i;
    for (std::size_t cut = 0; cut < history.content.size(); ++cut) {
      SCOPED_TRACE("the first " + std::to_string(cut) + " bytes");
      const std::vector<std::optional<Read>> reads =
          start_weights(history.content.substr(0, cut), false);
      ASSERT_LE(reads.size(), expected.size());
      for (std::size_t i = 0; i < reads.size(); ++i) EXPECT_EQ(reads[i], expected[i]) << i;
    }
  }
  // A line of blanks that starts with a tab is blank up to the length of an item, the tab
  // counted; a longer one is read as it stands, its tab a number item of its own.
  const struct {
    std::size_t blanks;
    std::vector<Read> weights;
  } tab_lines[] = {
      {longest_item, {{number_value(180)}, {"end"}}},
      {longest_item + 1, {{number_value(0)}, {number_value(180)}, {"end"}}},
  };
  for (const auto& [blanks, weights] : tab_lines) {
    SCOPED_TRACE(blanks);
    const std::string content = "04-01-2027\r\n\t" + std::string(blanks - 1, ' ') + "\r\n 180 \r\n";
    const std::vector<Read> expected = channel_weights(content);
    EXPECT_EQ(expected, weights);
    const std::vector<std::optional<Read>> whole = start_weights(content, true);
    ASSERT_EQ(whole.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) EXPECT_EQ(whole[i], expected[i]) << i;
  }
}

}  // namespace
}  // namespace korvalto::files
