#include "diary/day_fixture.h"
#include "files/carried_weights.h"
#include "long_view/configuration_and_history.h"
#include "support/utf16_text.h"

namespace korvalto::diary {
namespace {

using namespace std::string_literals;

class WeighInTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
  }
  // A history of yesterday with `weights` stored weights 150, 151, ...
  void stored_weights(int weights, const std::string& tail = "") {
    std::string text = std::string(yesterday) + "\r\n";
    for (int i = 0; i < weights; ++i) text += " " + std::to_string(150 + i) + " \r\n";
    history(text + tail);
  }
};

TEST_F(WeighInTest, TheWeighInLinesAndThePromptAtColumn49) {
  stored_weights(1);
  keys.type("185.5\r");
  run();
  EXPECT_EQ(text_at_last_wait(6, 18), "Please enter today's weight,");
  EXPECT_EQ(text_at_last_wait(7, 18), "add  5  pounds if not dressed. ? 185.5");
  EXPECT_EQ(row_of(screen_at_last_wait, 7).substr(48, 2), "? ");
  EXPECT_EQ(text_at(7, 28), "Todays weight is  185.5");  // the report took it
}

TEST_F(WeighInTest, ABadEntryIsAskedAgainBelowAndNothingIsStored) {
  stored_weights(1);
  keys.type("185 lbs\r190\r");
  run();
  EXPECT_EQ(text_at_last_wait(8, 3), "");
  EXPECT_EQ(text_at_last_wait(9, 1).substr(0, 15), "Redo from start");
  EXPECT_EQ(text_at_last_wait(10, 1), "? 190");
  EXPECT_EQ(text_at(7, 28), "Todays weight is  190");
}

// The scan as the report shows it, and as the new history keeps it.
TEST_F(WeighInTest, TheScanCoversEveryStoredWeightAndToday) {
  history(std::string(yesterday) + "\r\n 180 \r\n 175.5 \r\n 182 \r\n");
  keys.type("178\r");
  run();
  EXPECT_EQ(text_at(9, 18), "Lowest  weight in last 30 days was  175.5");
  EXPECT_EQ(text_at(10, 18), "Highest weight in last 30 days was  182");
  EXPECT_EQ(text_at(11, 18), "Average weight in last 30 days  is  179");  // 715.5 / 4
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            std::string(today) + "\r\n 180 \r\n 175.5 \r\n 182 \r\n 178 \r\n");
}

TEST_F(WeighInTest, AHistoryWithOnlyItsDate) {
  stored_weights(0);
  keys.type("-3\r");
  run();
  EXPECT_EQ(text_at(9, 18), "Lowest  weight in last 30 days was -3");
  EXPECT_EQ(text_at(10, 18), "Highest weight in last 30 days was -3");
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n-3 \r\n");
}

TEST_F(WeighInTest, FortyTwoWeightsAreReadInFull) {
  stored_weights(42);
  keys.type("170\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text_at(10, 18), "Highest weight in last 30 days was  191");
}

TEST_F(WeighInTest, AFortyThirdWeightStopsWithError9AtTheStartOfRow10) {
  stored_weights(43);
  keys.type("170\r");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(10, 1), "Error number =  9");
  EXPECT_EQ(files.bytes("KORVALTO.DAT")->substr(0, 10), yesterday);  // not rewritten
}

// Histories of the weights 150 and 151 with lines of nothing but blanks and bytes 0, at the end
// or between the weights.
struct BlankLines {
  const char* name;
  std::string history;
};
const std::string date = "03-06-2027";
const BlankLines blank_lines[] = {
    {"an empty line at the end", date + "\r\n 150 \r\n 151 \r\n\r\n"},
    {"spaces and a tab on the last line", date + "\r\n 150 \r\n 151 \r\n  \t \r\n"},
    {"carriage return, carriage return, line feed", date + "\r\r\n 150 \r\r\n 151 \r\r\n"},
    {"blank lines between the weights", date + "\r\n\r\n 150 \r\n\r\n \t\r\n 151 \r\n"},
    {"spaces after the last line end", date + "\r\n 150 \r\n 151 \r\n   "},
    {"line feeds alone", date + "\n150\n\n151\n\n"},
    {"a byte 0 after the last line end", date + "\r\n 150 \r\n 151 \r\n\0"s},
    {"bytes 0 and blanks between the weights", date + "\r\n 150 \r\n\0\0\r\n \0\t\r\n 151 \r\n"s},
    {"a tail of bytes 0", date + "\r\n 150 \r\n 151 \r\n" + std::string(1000, '\0')},
    {"saved as UTF-16", testing::saved_as_utf16(date + "\r\n 150 \r\n 151 \r\n")},
};

// Blank lines are no weights: the day and the history it writes are those of the two weights.
TEST_F(WeighInTest, BlankLinesInTheHistoryAreNoWeights) {
  for (const BlankLines& c : blank_lines) {
    SCOPED_TRACE(c.name);
    history(c.history);
    keys.type("170\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(text_at(9, 18), "Lowest  weight in last 30 days was  150");
    EXPECT_EQ(text_at(11, 18), "Average weight in last 30 days  is  157");  // 471 / 3
    EXPECT_EQ(text_at(17, 31, 48), "Baad boy, Jane....");
    EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n 150 \r\n 151 \r\n 170 \r\n");
  }
}

// The other readers of the history's weights find the same two: the first run's carry-over and
// the long view.
TEST_F(WeighInTest, EveryReaderOfTheWeightsPassesOverBlankLines) {
  const std::vector<float> both = {150.0f, 151.0f};
  for (const BlankLines& c : blank_lines) {
    SCOPED_TRACE(c.name);
    history(c.history);
    const auto carried = files::carried_weights(files, "KORVALTO.DAT");
    ASSERT_TRUE(carried.has_value());
    EXPECT_EQ(carried->weights, (std::vector<errors::Single>{150.0f, 151.0f}));
    files::Channel channel(files);
    EXPECT_EQ(long_view::read_history_weights(channel), both);
  }
}

// A line that is not blank reads as the item syntax says, blanks and all: a tab then a space
// before a weight is a 0 and the weight; a word after a weight is a 0.
TEST_F(WeighInTest, ALineThatIsNotBlankReadsAsTheItemSyntaxSays) {
  history(std::string(yesterday) + "\r\n\t 150 \r\n 151 lbs\r\n");
  keys.type("170\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            std::string(today) + "\r\n 0 \r\n 150 \r\n 151 \r\n 0 \r\n 170 \r\n");
}

}  // namespace
}  // namespace korvalto::diary
