#include <string>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

// The report after a stored weight of 180 yesterday and today's weight typed at the prompt.
class ReportRun : public DiaryRun {
 protected:
  // Runs the day to its end with `weight` typed; the session has read everything it wrote.
  std::unique_ptr<PtySession> weigh_in(const std::string& weight,
                                       const std::string& colour_flag = " 1 ") {
    jane_weighed_yesterday();
    configure_jane(colour_flag);
    auto session = std::make_unique<PtySession>(diary());
    EXPECT_TRUE(session->wait_for_text("? "));
    session->type(weight + "\r");
    EXPECT_TRUE(session->wait_for_exit());
    EXPECT_EQ(session->exit_code(), 0);
    return session;
  }
  static std::string repeated(const std::string& glyph, int count) {
    std::string text;
    for (int i = 0; i < count; ++i) text += glyph;
    return text;
  }
  // Whether every cell of `row` from `first` to `last` has these colours.
  static void expect_colours(const PtySession& session, int row, int first, int last,
                             int foreground, int background, bool blink) {
    for (int column = first; column <= last; ++column) {
      const ScreenCell cell = session.cell(row, column);
      EXPECT_EQ(cell.foreground, foreground) << row << "," << column;
      EXPECT_EQ(cell.background, background) << row << "," << column;
      EXPECT_EQ(cell.blink, blink) << row << "," << column;
    }
  }
};

TEST_F(ReportRun, TheFiguresStandAtTheirRowsAndColumns) {
  const auto session = weigh_in("185.5");
  EXPECT_EQ(session->row_text(4),
            " ║                           Good Morning, Jane" + std::string(30, ' ') + "║");
  EXPECT_EQ(cells(*session, 6, 3, 74), std::string(74, ' '));
  EXPECT_EQ(cells(*session, 7, 28, 24), "Todays weight is  185.5 ");
  EXPECT_EQ(cells(*session, 9, 18, 40), "Lowest  weight in last 30 days was  180 ");
  EXPECT_EQ(cells(*session, 10, 18, 42), "Highest weight in last 30 days was  185.5 ");
  EXPECT_EQ(cells(*session, 11, 18, 40), "Average weight in last 30 days  is  183 ");
  EXPECT_EQ(cells(*session, 13, 14, 53), "You are  35.5  pounds from your Goal of  150  pounds.");
}

// Gained: the scolding, and a frame of rows 15 to 18 that encloses both of its lines.
TEST_F(ReportRun, AGainIsScoldedInsideAFrame) {
  const auto session = weigh_in("180.5");
  const std::string edge = repeated("═", 55);
  EXPECT_EQ(cells(*session, 15, 12, 57), "╔" + edge + "╗");
  EXPECT_EQ(cells(*session, 16, 12, 57),
            "║   You can't keep this up or  I'll call you Fat Albert ║");
  EXPECT_EQ(cells(*session, 17, 12, 57),
            "║" + std::string(18, ' ') + "Baad boy, Jane...." + std::string(19, ' ') + "║");
  EXPECT_EQ(cells(*session, 18, 12, 57), "╚" + edge + "╝");
  expect_colours(*session, 17, 12, 68, 14, 1, false);
  EXPECT_EQ(session->bells(), 1);  // the greeting's; the gain has its tone instead
}

TEST_F(ReportRun, AnUnchangedWeightIsEncouragedWithoutAFrame) {
  const auto session = weigh_in("180");
  EXPECT_EQ(cells(*session, 17, 23, 34), "At least you are holding your own!");
  EXPECT_EQ(cells(*session, 15, 3, 75), std::string(75, ' '));
  EXPECT_EQ(cells(*session, 18, 3, 75), std::string(75, ' '));
  EXPECT_EQ(session->bells(), 1);
}

// Lost: the praise blinks in yellow on blue inside its frame, whose bottom edge lies on the
// main frame's bottom row; then a beep.
TEST_F(ReportRun, ALossIsPraisedBlinkingInsideItsFrame) {
  const auto session = weigh_in("179.5");
  const std::string edge = repeated("═", 23);
  EXPECT_EQ(cells(*session, 16, 28, 25), "╔" + edge + "╗");
  EXPECT_EQ(cells(*session, 17, 28, 25), "║  That's great Dovik!  ║");
  EXPECT_EQ(cells(*session, 18, 28, 25), "║Keep up the good work. ║");
  EXPECT_EQ(cells(*session, 19, 27, 27), "═╚" + edge + "╝═");
  expect_colours(*session, 17, 31, 49, 14, 1, true);
  expect_colours(*session, 18, 29, 50, 14, 1, true);
  expect_colours(*session, 19, 28, 52, 14, 1, true);
  expect_colours(*session, 17, 27, 27, 14, 1, false);  // outside the frame
  EXPECT_EQ(session->bells(), 2);
}

// A diary kept in grams, far beyond the 16-bit whole numbers: the whole day, from the weight
// typed to the new history.
TEST_F(ReportRun, ADiaryInGramsHasItsWholeDay) {
  write("KORVALTO.CFG", "Jane\r\n 500 \r\nFat Albert\r\n 75000 \r\n 1 \r\n");
  const std::string old_history = std::string(yesterday) + "\r\n 80000 \r\n 80600 \r\n";
  write("KORVALTO.DAT", old_history);
  write("KORVALT2.DAT", "03-05-2027\r\n");
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  EXPECT_EQ(cells(session, 7, 18, 13), "add  500  pou");
  session.type("80500\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 24), "Todays weight is  80500 ");
  EXPECT_EQ(cells(session, 9, 18, 42), "Lowest  weight in last 30 days was  80000 ");
  EXPECT_EQ(cells(session, 10, 18, 42), "Highest weight in last 30 days was  80600 ");
  EXPECT_EQ(cells(session, 11, 18, 42),
            "Average weight in last 30 days  is  80367 ");  // 241100 / 3
  EXPECT_EQ(cells(session, 13, 14, 55), "You are  5500  pounds from your Goal of  75000  pounds.");
  EXPECT_EQ(cells(session, 17, 31, 19), "That's great Dovik!");
  EXPECT_EQ(session.screen_text().find("Error number"), std::string::npos);
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 80000 \r\n 80600 \r\n 80500 \r\n");
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
}

TEST_F(ReportRun, InMonochromeThePraiseBlinksBrightWhite) {
  const auto session = weigh_in("179.5", " 0 ");
  EXPECT_EQ(cells(*session, 17, 31, 19), "That's great Dovik!");
  expect_colours(*session, 17, 31, 49, 15, 0, true);
  expect_colours(*session, 16, 28, 52, 15, 0, true);
  expect_colours(*session, 9, 18, 40, 7, 0, false);
}

}  // namespace
}  // namespace korvalto::e2e
