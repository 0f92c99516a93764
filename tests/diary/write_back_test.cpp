#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

class WriteBackTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
    files.put("KORVALT2.DAT", "03-05-2027\r\n");
  }
  // A history of yesterday with the weights 101, 102, ... `count` of them.
  static std::string numbered_history(int count) {
    std::string text = std::string(yesterday) + "\r\n";
    for (int i = 1; i <= count; ++i) text += " " + std::to_string(100 + i) + " \r\n";
    return text;
  }
  // The weight lines 101 + first - 1 to 100 + last, then today's.
  static std::string weight_lines(int first, int last, const std::string& todays) {
    std::string text;
    for (int i = first; i <= last; ++i) text += " " + std::to_string(100 + i) + " \r\n";
    return text + todays;
  }
};

TEST_F(WriteBackTest, TheOldHistoryBecomesTheBackupAndTheNewOneHoldsTodaysDateAndWeight) {
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 181.5 \r\n";
  history(old_history);
  keys.type("179.25\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.bytes("KORVALT2.DAT"), old_history);
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            std::string(today) + "\r\n 180 \r\n 181.5 \r\n 179.25 \r\n");
  EXPECT_EQ(files.bytes("KORVAYR.DAT"), std::nullopt);  // not the first of a month
  EXPECT_EQ(files.pending_writers(), 0);
  // The run leaves the cursor below the frame, after the one-second pause.
  EXPECT_EQ(display.last_cursor_row, 22);
  EXPECT_EQ(display.last_cursor_column, 1);
  EXPECT_GE(clock.paused, std::chrono::seconds(1));
}

// The new history is a rolling window: the latest 30 stored weights, then today's.
TEST_F(WriteBackTest, TheLatestThirtyStoredWeightsAreKept) {
  struct Case {
    int stored;
    int first_kept;
  } cases[] = {{0, 1}, {5, 1}, {30, 1}, {31, 2}, {42, 13}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.stored);
    history(numbered_history(c.stored));
    keys.type("99\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(files.bytes("KORVALTO.DAT"),
              std::string(today) + "\r\n" + weight_lines(c.first_kept, c.stored, " 99 \r\n"));
  }
}

// The range is worked out once, before the rewrite's entry, and the loop counts the weight
// count itself: a rewrite restarted at its entry after error 55 writes the same lines.
TEST_F(WriteBackTest, TheRangeToWriteIsFixedBeforeTheRewriteStarts) {
  history(numbered_history(31));
  keys.type("99\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(state().rewrite_start, 2.0f);
  EXPECT_EQ(state().rewrite_end, 31.0f);
  EXPECT_EQ(state().weight_count, 32.0f);  // the counter, one past the last line written
  EXPECT_EQ(state().pause_counter, 7001.0f);
}

TEST_F(WriteBackTest, OnTheFirstOfAMonthTheMonthLogHoldsThatDaysLineAlone) {
  files.put("KORVAYR.DAT", "12-01-2026     180 \r\n");
  clock.date = {2027, 1, 1};
  history("12-31-2026\r\n 180 \r\n");
  keys.type("181\r");
  EXPECT_EQ(run(), 0);
  // The date fills 10 columns, the zone separator moves on to the 15th, the weight's form
  // starts with its sign position there.
  EXPECT_EQ(files.bytes("KORVAYR.DAT"), "01-01-2027     181 \r\n");

  clock.date = {2027, 2, 1};
  history("01-31-2027\r\n 181 \r\n");
  keys.type("-2.5\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.bytes("KORVAYR.DAT"), "02-01-2027    -2.5 \r\n");
}

// A missing backup: "Error number =  53 " stands where the verdict left the cursor, by the
// screen's rules, and the write-back goes on to the end.
TEST_F(WriteBackTest, AMissingBackupIsReportedBesideTheVerdictAndPassedOver) {
  struct Case {
    const char* name;
    std::string typed;
    int row, column;
  } cases[] = {
      // A frame leaves the cursor on its bottom right corner. After the gain's, at column 68
      // of row 18, the message does not fit and takes the next row.
      {"gained", "181", 19, 1},
      {"unchanged", "180", 17, 57},
      // After the loss's: over its corner and on over the main frame's bottom edge.
      {"lost", "179", 19, 52},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    files.remove("KORVALT2.DAT");
    history(std::string(yesterday) + "\r\n 180 \r\n");
    keys.type(c.typed + "\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(row(c.row).substr(static_cast<std::size_t>(c.column - 1), 19), "Error number =  53 ");
    EXPECT_EQ(files.bytes("KORVALT2.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
    EXPECT_EQ(files.bytes("KORVALTO.DAT"),
              std::string(today) + "\r\n 180 \r\n " + c.typed + " \r\n");
  }
}

// After the loss's colour reset, a monochrome screen prints the message in 7 on 0.
TEST_F(WriteBackTest, TheMessageAfterAMonochromeLossIsWhiteOnBlack) {
  configure_jane(" 0 ");
  files.remove("KORVALT2.DAT");
  history(std::string(yesterday) + "\r\n 180 \r\n");
  keys.type("179\r");
  run();
  EXPECT_EQ(attribute(19, 52), 0x07);
  EXPECT_EQ(attribute(19, 51), 0x8F);  // the praise frame's edge, blinking bright white
}

TEST_F(WriteBackTest, AnErrorOfTheRewriteKeepsTheHistoryWholeAndEndsAfterTheMessage) {
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n";
  history(old_history);
  files.fail(testing::MemoryHostFiles::Operation::write, "KORVALTO.DAT",
             platform::HostAnswer::disk_full);
  keys.type("181\r");
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(22, 1, 80), "Error number =  61");
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), old_history);
  EXPECT_EQ(files.bytes("KORVALT2.DAT"), old_history);
}

}  // namespace
}  // namespace korvalto::diary
