#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

class ReportTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
  }
  // Weighs in `typed` after a history of yesterday holding `weights`; the exit code.
  int weigh_in(const std::vector<std::string>& weights, const std::string& typed) {
    std::string text = std::string(yesterday) + "\r\n";
    for (const std::string& weight : weights) text += weight + "\r\n";
    history(text);
    keys.type(typed + "\r");
    return run();
  }
};

// The figures, as the report shows them.
TEST_F(ReportTest, TheFiguresCoverTodayAndEveryStoredWeight) {
  struct Case {
    const char* name;
    std::vector<std::string> stored;
    std::string today;
    std::string lowest, highest, average;
  } cases[] = {
      // Halves of the average go to the even neighbour.
      {"150 and 151", {" 150 "}, "151", " 150 ", " 151 ", " 150 "},
      {"151 and 152", {" 151 "}, "152", " 151 ", " 152 ", " 152 "},
      // As singles 150.1 and 150.9 sum to exactly 301: 150.5 goes to 150.
      {"150.1 and 150.9", {" 150.1 "}, "150.9", " 150.1 ", " 150.9 ", " 150 "},
      {"no stored weight", {}, "185.5", " 185.5 ", " 185.5 ", " 186 "},
      // The texts say "last 30 days", but every stored weight counts.
      {"31 stored weights",
       [] {
         std::vector<std::string> weights;
         for (int i = 0; i < 31; ++i) weights.push_back(" " + std::to_string(200 - i) + " ");
         return weights;
       }(),
       "100", " 100 ", " 200 ", " 182 "},  // 5835 / 32
      // A diary in grams: beyond the 16-bit whole numbers, rounded all the same.
      {"a diary in grams", {" 80000 ", " 80500 "}, "80001", " 80000 ", " 80500 ", " 80167 "},
      {"32767 and 32768", {" 32767 "}, "32768", " 32767 ", " 32768 ", " 32768 "},
      {"a mean above 2^24",
       {" 16777216 "},
       "16777218",
       " 1.677722E+07 ",
       " 1.677722E+07 ",
       " 1.677722E+07 "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(weigh_in(c.stored, c.today), 0);
    // The labels end in a space; each number brings its own sign position and trailing space.
    const auto shown = [](const std::string& label, const std::string& number) {
      return label + number.substr(0, number.size() - 1);
    };
    EXPECT_EQ(text_at(9, 18), shown("Lowest  weight in last 30 days was ", c.lowest));
    EXPECT_EQ(text_at(10, 18), shown("Highest weight in last 30 days was ", c.highest));
    EXPECT_EQ(text_at(11, 18), shown("Average weight in last 30 days  is ", c.average));
  }
}

TEST_F(ReportTest, TheReportReplacesTheWeighInInsideTheFrameOnly) {
  // A bad entry first: its lines stand below row 7.
  EXPECT_EQ(weigh_in({" 180 "}, "185 lbs\r185"), 0);
  EXPECT_EQ(text_at(4, 30), "Good Morning, Jane");
  EXPECT_EQ(text_at(6, 3), "");
  EXPECT_EQ(text_at(7, 3), "                         Todays weight is  185");
  EXPECT_EQ(text_at(8, 3), "");
  // Rows 9 and 10 were "Redo from start" and the second prompt; row 9 is blanked from
  // column 3, row 10 not at all.
  EXPECT_EQ(row(9).substr(0, 2), "Re");
  EXPECT_EQ(text_at(9, 3), "               Lowest  weight in last 30 days was  180");
  EXPECT_EQ(text_at(10, 1, 16), "? 185");
  EXPECT_EQ(text_at(13, 14), "You are  35  pounds from your Goal of  150  pounds.");
}

TEST_F(ReportTest, BelowTheGoalTheDistanceIsNegative) {
  EXPECT_EQ(weigh_in({" 150 "}, "140.5"), 0);
  EXPECT_EQ(text_at(13, 14), "You are -9.5  pounds from your Goal of  150  pounds.");
}

// An average beyond the 16-bit whole numbers raises nothing: the day goes on to its end.
TEST_F(ReportTest, AnAverageBeyondSixteenBitsEndsTheDayAsAnyOther) {
  EXPECT_EQ(weigh_in({" 80000 ", " 80002 "}, "80001"), 0);
  EXPECT_EQ(text_at(11, 18), "Average weight in last 30 days  is  80001");
  EXPECT_EQ(text_at(17, 31, 49), "That's great Dovik!");
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            std::string(today) + "\r\n 80000 \r\n 80002 \r\n 80001 \r\n");
}

}  // namespace
}  // namespace korvalto::diary
