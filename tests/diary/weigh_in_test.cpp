#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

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

TEST_F(WeighInTest, TheScanCoversEveryStoredWeightAndToday) {
  history(std::string(yesterday) + "\r\n 180 \r\n 175.5 \r\n 182 \r\n");
  keys.type("178\r");
  run();
  EXPECT_EQ(state().weight_count, 3.0f);
  EXPECT_EQ(state().lowest_weight, 175.5f);
  EXPECT_EQ(state().highest_weight, 182.0f);
  EXPECT_EQ(state().weight_sum, 537.5f);  // today's weight is not in the sum
  EXPECT_EQ(state().weight_list.entry(3), 182.0f);
  EXPECT_EQ(state().weight_list.entry(0), 0.0f);
}

TEST_F(WeighInTest, AHistoryWithOnlyItsDate) {
  stored_weights(0);
  keys.type("-3\r");
  run();
  EXPECT_EQ(state().weight_count, 0.0f);
  EXPECT_EQ(state().weight_sum, 0.0f);
  EXPECT_EQ(state().lowest_weight, -3.0f);
  EXPECT_EQ(state().highest_weight, -3.0f);
}

TEST_F(WeighInTest, FortyTwoWeightsAreReadInFull) {
  stored_weights(42);
  keys.type("170\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(state().weight_count, 42.0f);
  EXPECT_EQ(state().highest_weight, 191.0f);
}

TEST_F(WeighInTest, AFortyThirdWeightStopsWithError9AtTheStartOfRow10) {
  stored_weights(43);
  keys.type("170\r");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(10, 1), "Error number =  9");
  EXPECT_EQ(files.bytes("KORVALTO.DAT")->substr(0, 10), yesterday);  // not rewritten
}

TEST_F(WeighInTest, ATrailingBlankLineGivesALastWeightOfZero) {
  stored_weights(2, "\r\n");
  keys.type("170\r");
  run();
  EXPECT_EQ(state().weight_count, 3.0f);
  EXPECT_EQ(state().weight_list.entry(3), 0.0f);
  EXPECT_EQ(state().lowest_weight, 0.0f);
}

}  // namespace
}  // namespace korvalto::diary
