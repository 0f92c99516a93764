/*
 * Checks which lines of a stored history carried_weights() takes as weights, how many it keeps,
 * and how a missing file differs from one that cannot be read. Each history is put into an
 * in-memory host and read back from there, so a case is just a string of bytes. The weights come
 * back in file order.
 */
#include "files/carried_weights.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/memory_host_files.h"
#include "support/number_printing.h"
#include "support/utf16_text.h"

namespace korvalto::files {
namespace {

using errors::Single;
using namespace std::string_literals;

// The weights carried from `history`.
std::optional<std::vector<Single>> carried(const std::string& history) {
  // Leaves out the unreadable flag: an empty optional from here means that no file was found,
  // while an unreadable file would give an empty vector.
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", history);
  const std::optional<CarriedHistory> found = carried_weights(host, "KORVALTO.DAT");
  if (!found) return std::nullopt;
  return found->weights;
}

TEST(CarriedWeights, OnlyLinesHoldingOneNumberAreWeights) {
  // Strings with bytes 0 carry the s suffix, as they would otherwise end at the first of them.
  // Some literals are split because an escape would swallow the digits after it, as \x1a would
  // with 190. Of the number forms, &HB5 is 11 * 16 + 5 = 181, and 1E39 lies beyond the largest
  // single, about 3.4E38.
  struct Case {
    const char* name;
    std::string history;
    std::vector<Single> weights;
  } cases[] = {
      {"as the diary writes it", "03-06-2027\r\n 180 \r\n 181.5 \r\n", {180.0f, 181.5f}},
      {"the date alone", "03-06-2027\r\n", {}},
      {"an empty file", "", {}},
      {"Linux line ends, no last line end", "03-06-2027\n180\n-3.25", {180.0f, -3.25f}},
      {"every other line dropped",
       "03-06-2027\r\n\r\n  \r\nlbs\r\n180 lbs\r\n185,190\r\n1E39\r\n12%x\r\n 170 \r\n",
       {170.0f}},
      // The day reads 1, 8 and 5, then 180 and 181, then 0 (a tab starts a number item) and 180:
      // no line is a weight as it was typed.
      {"lines the day reads as more than one weight",
       "x\r\n 1 8 5 \r\n180 181\r\n\t 180\r\n 170 \r\n",
       {170.0f}},
      // The day reads each of them as 0.
      {"numbers without a digit", "x\r\n+\r\n.\r\n-\r\n%\r\n&H\r\n 170 \r\n", {170.0f}},
      {"blanks around a weight, and its other forms",
       "x\r\n\t180\t\r\n180 \t\r\n &HB5 \r\n1.8E2\r\n",
       {180.0f, 180.0f, 181.0f, 180.0f}},
      // Bytes 0 are nothing, as for the day's reading: a line of them and blanks is blank.
      {"lines of bytes 0 and blanks, and a tail of bytes 0",
       "x\r\n 180 \r\n\0\r\n \0\t\0 \r\n 181 \r\n"s + std::string(600, '\0'),
       {180.0f, 181.0f}},
      {"bytes 0 inside a weight and before it",
       "x\r\n 1\0"
       "8\0"
       "0\0 \r\n\0 181\r\n"s,
       {180.0f, 181.0f}},
      {"a history saved as UTF-16",
       testing::saved_as_utf16("x\r\n 180 \r\n 181.5 \r\n"),
       {180.0f, 181.5f}},
      {"a line too long to be a weight",
       "x\r\n" + std::string(100, ' ') + "180\r\n175\r\n",
       {175.0f}},
      {"a byte 26 ends the file",
       "x\r\n180\r\n\x1a"
       "190\r\n",
       {180.0f}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(carried(c.history), c.weights) << c.name;
  }
}

TEST(CarriedWeights, AreTheLatestThirtyOfALongHistory) {
  std::string history = "03-06-2027\r\n";
  // 40 weights go in and 30 are kept, so 1 to 10 fall away and the list starts at 11, oldest
  // first.
  for (int i = 1; i <= 40; ++i) history += " " + std::to_string(i) + " \r\n";
  const auto weights = carried(history);
  ASSERT_TRUE(weights);
  ASSERT_EQ(weights->size(), 30u);
  EXPECT_EQ(weights->front(), 11.0f);
  EXPECT_EQ(weights->back(), 40.0f);
}

TEST(CarriedWeights, NothingWhenThereIsNoHistoryAndNoWeightWhenItCannotBeRead) {
  testing::MemoryHostFiles host;
  EXPECT_FALSE(carried_weights(host, "KORVALTO.DAT").has_value());
  host.put("KORVALTO.DAT", "03-06-2027\r\n 180 \r\n");
  // The file exists but its opening is refused, so there is a result, with no weights and the flag
  // set. The refusal lasts until clear_failures().
  host.fail(testing::MemoryHostFiles::Operation::open_for_reading, "KORVALTO.DAT",
            platform::HostAnswer::access_denied);
  const auto unreadable = carried_weights(host, "KORVALTO.DAT");
  ASSERT_TRUE(unreadable.has_value());
  EXPECT_EQ(unreadable->weights, std::vector<Single>{});
  EXPECT_TRUE(unreadable->unreadable);
  // A file that is read says so, whether it holds a weight or not.
  host.clear_failures();
  for (const char* bytes : {"03-06-2027\r\n 180 \r\n", "03-06-2027\r\n", ""}) {
    host.put("KORVALTO.DAT", bytes);
    const auto read = carried_weights(host, "KORVALTO.DAT");
    ASSERT_TRUE(read.has_value());
    EXPECT_FALSE(read->unreadable) << bytes;
  }
}

}  // namespace
}  // namespace korvalto::files
