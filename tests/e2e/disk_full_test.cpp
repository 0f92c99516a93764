#include <optional>
#include <regex>
#include <string>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

// A disk that fills while the diary writes: the error is 61, and every file is whole, the old
// one where the new one did not fit. Each case runs on a real small tmpfs filled up (where the
// test may mount one) and through the fault shim, which fails the writes as a full disk does.
constexpr const char* on_a_tmpfs = "tmpfs";

class DiskFullRun : public FaultRun, public ::testing::WithParamInterface<const char*> {
 protected:
  void SetUp() override {
    FaultRun::SetUp();
    if (IsSkipped() || !on_tmpfs()) return;
    if (!mount_small_disk(64 * 1024)) {
      GTEST_SKIP() << "no tmpfs may be mounted here (not root, or not allowed): the shim's "
                      "cases stand for it";
    }
  }

  bool on_tmpfs() const { return std::string_view(GetParam()) == on_a_tmpfs; }
  // The diary's run: with the shim's faults, or plain on the filled disk.
  PtyOptions full_disk_run(PtyOptions options) const {
    return on_tmpfs() ? options : with_faults(options, GetParam());
  }
  // Fills the tmpfs; the shim needs nothing.
  void fill() {
    if (disk) disk->fill("FILLER");
  }
  // Gives the tmpfs its room back; the runs after the shim's run have no fault.
  void make_room() {
    if (disk) std::filesystem::remove(directory / "FILLER");
  }
};

class RewriteOnAFullDisk : public DiskFullRun {};

TEST_P(RewriteOnAFullDisk, KeepsTheOldHistoryWholeAndReports61) {
  jane_with_two_weights();
  // An empty backup: deleting it gives no block back, so the full disk stays full.
  write("KORVALT2.DAT", "");
  fill();
  {
    PtySession session(full_disk_run(diary()));
    weigh_in(session);
    EXPECT_EQ(session.exit_code(), 1);
    // Where the write-back put the cursor, below the frame.
    EXPECT_EQ(session.row_text(22), "Error number =  61");
    expect_terminal_given_back(session);
  }
  EXPECT_EQ(read("KORVALTO.DAT"), old_history);
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
  expect_no_temporaries();
  make_room();
  expect_the_next_start_works();
}

INSTANTIATE_TEST_SUITE_P(Disks, RewriteOnAFullDisk,
                         ::testing::Values(on_a_tmpfs, "write=ENOSPC", "write=EDQUOT",
                                           "fsync=ENOSPC", "close=EDQUOT"),
                         moment_name);

class MonthLogOnAFullDisk : public DiskFullRun {};

// On the first of a month the history fits and the month log does not: the new history stands,
// the month log keeps its old line.
TEST_P(MonthLogOnAFullDisk, KeepsTheNewHistoryAndTheOldMonthLine) {
  configure_jane();
  const std::string december_history = "12-31-2026\r\n 180 \r\n";
  const std::string old_month_line = "12-01-2026     181 \r\n";
  write("KORVALTO.DAT", december_history);
  write("KORVALT2.DAT", "12-30-2026\r\n 181 \r\n");  // deleted, it gives the history its block
  write("KORVAYR.DAT", old_month_line);
  fill();
  const PtyOptions first_of_january = diary_on("2027-01-01");
  {
    // The history is the first file written, the month log the second.
    PtySession session(full_disk_run(first_of_january));
    weigh_in(session);
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(error_number_shown(session), "61");
  }
  EXPECT_EQ(read("KORVALTO.DAT"), "01-01-2027\r\n 180 \r\n 179 \r\n");
  EXPECT_EQ(read("KORVALT2.DAT"), december_history);
  EXPECT_EQ(read("KORVAYR.DAT"), old_month_line);
  expect_no_temporaries();
  make_room();
  PtySession next(first_of_january);
  finish(next);
  EXPECT_EQ(next.exit_code(), 0);
  EXPECT_EQ(next.bytes_written(), 0u);  // weighed in today already
}

INSTANTIATE_TEST_SUITE_P(Disks, MonthLogOnAFullDisk,
                         ::testing::Values(on_a_tmpfs, "write=ENOSPC@2"), moment_name);

class FirstRunOnAFullDisk : public DiskFullRun {};

// The first run writes inside the error handler: the full disk gets the fatal report, and no
// file of the diary is made, so the next start asks again.
TEST_P(FirstRunOnAFullDisk, MakesNoFileAndTheNextStartAsksAgain) {
  fill();
  const std::vector<std::string> names_before = names();
  {
    PtySession session(full_disk_run(diary()));
    // The configuration is written out at its close, right after the fifth answer.
    answer_the_first_five(session);
    ASSERT_TRUE(session.wait_for_text("Disk full in line 500 of module KORVALTO at address"))
        << session.screen_text();
    answer_the_key_prompt(session);
    finish(session);
    EXPECT_EQ(session.exit_code(), 1);
    expect_terminal_given_back(session);
  }
  EXPECT_EQ(names(), names_before);
  make_room();
  PtySession next(diary());
  answer_up_to_the_present_weight(next);
  next.type("180\r");
  finish(next);
  EXPECT_EQ(next.exit_code(), 0);
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");
}

INSTANTIATE_TEST_SUITE_P(Disks, FirstRunOnAFullDisk, ::testing::Values(on_a_tmpfs, "write=ENOSPC"),
                         moment_name);

// The colours of `row` as runs of cells alike: "1-60: 12 on 0, 61-80: 7 on 0", a blinking or
// bold run marked so.
std::string colours_of_row(const PtySession& session, int row) {
  const auto colours = [](const ScreenCell& cell) {
    return std::to_string(cell.foreground) + " on " + std::to_string(cell.background) +
           (cell.blink ? " blinking" : "") + (cell.bold ? " bold" : "");
  };
  constexpr int columns = 80;
  std::string runs;
  int start = 1;
  for (int column = 1; column <= columns; ++column) {
    const std::string these = colours(session.cell(row, column));
    if (column < columns && colours(session.cell(row, column + 1)) == these) continue;
    runs += (runs.empty() ? "" : ", ") + std::to_string(start) + "-" + std::to_string(column) +
            ": " + these;
    start = column + 1;
  }
  return runs;
}

// The fatal report as the user reads it: at the cursor below the questionnaire's last line, a
// row of its own after a line end, then the key prompt after another, all in the screen's
// colours of the moment, which a first run never changes from the start's light grey on black.
TEST_F(FaultRun, TheFatalReportOfAFirstRunStandsBelowItsQuestionsInTheStartColours) {
  PtySession session(with_faults(diary(), "write=ENOSPC"));
  answer_the_first_five(session);
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system")) << session.screen_text();
  EXPECT_EQ(session.row_text(19),
            " Please send a donation of $1 for each pound you need to lose...");
  EXPECT_EQ(session.row_text(20), "");
  EXPECT_EQ(session.row_text(21), "");
  EXPECT_TRUE(std::regex_match(
      session.row_text(22),
      std::regex("Disk full in line 500 of module KORVALTO at address [0-9A-F]{4}:[0-9A-F]{4}")))
      << session.row_text(22);
  EXPECT_EQ(session.row_text(23), "");
  EXPECT_EQ(session.row_text(24), "Hit any key to return to system");
  EXPECT_EQ(session.row_text(25), "");
  for (int row = 21; row <= 24; ++row) {
    EXPECT_EQ(colours_of_row(session, row), "1-80: 7 on 0") << "row " << row;
  }
  answer_the_key_prompt(session);
  finish(session);
}

}  // namespace
}  // namespace korvalto::e2e
