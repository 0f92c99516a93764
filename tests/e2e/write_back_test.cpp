#include <sys/stat.h>

#include <csignal>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

class WriteBackRun : public DiaryRun {
 protected:
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 181 \r\n";
  const std::string new_history = std::string(today) + "\r\n 180 \r\n 181 \r\n 179 \r\n";

  void SetUp() override {
    DiaryRun::SetUp();
    if (IsSkipped()) return;
    configure_jane();
    write("KORVALT2.DAT", "03-05-2027\r\n 180 \r\n");
    write("KORVALTO.DAT", old_history);
  }
  // Weighs in 179 and waits for the end of the run.
  void weigh_in(const PtyOptions& options) {
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
  }
  static ino_t inode_of(const std::filesystem::path& path) {
    struct stat status {};
    return ::stat(path.c_str(), &status) == 0 ? status.st_ino : 0;
  }
};

TEST_F(WriteBackRun, TheBackupIsTheOldHistoryItselfAndNothingElseIsLeft) {
  const ino_t old_inode = inode_of(directory / "KORVALTO.DAT");
  weigh_in(diary());
  EXPECT_EQ(read("KORVALTO.DAT"), new_history);
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
  EXPECT_EQ(inode_of(directory / "KORVALT2.DAT"), old_inode);  // a second name, not a copy
  EXPECT_EQ(names(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.CSV",
                                               "KORVALTO.DAT"}));
}

TEST_F(WriteBackRun, AHistoryThatIsASymbolicLinkStaysOneAndGetsARealBackup) {
  std::filesystem::create_directory(directory / "data");
  std::filesystem::rename(directory / "KORVALTO.DAT", directory / "data/history");
  std::filesystem::create_symlink("data/history", directory / "KORVALTO.DAT");
  weigh_in(diary());
  EXPECT_TRUE(std::filesystem::is_symlink(directory / "KORVALTO.DAT"));
  EXPECT_EQ(read("data/history"), new_history);
  EXPECT_FALSE(std::filesystem::is_symlink(directory / "KORVALT2.DAT"));
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
}

TEST_F(WriteBackRun, OnTheFirstOfAMonthTheMonthLogGetsItsLine) {
  weigh_in(diary_on("2027-01-01"));
  EXPECT_EQ(read("KORVAYR.DAT"), "01-01-2027     179 \r\n");
  EXPECT_TRUE(read("KORVALTO.DAT").starts_with("01-01-2027\r\n"));
}

// The month log of an ordinary first of a month and of a first run on the first: the later start
// of that day and the next day's weigh-in leave it as it was, not a byte written (the day's
// line, the very file), and a first run makes none.
TEST_F(WriteBackRun, TheLaterStartsLeaveTheMonthLogOfTheFirstAsItWas) {
  const struct {
    const char* what;
    std::function<void()> first_start;     // the first start of the 1st
    std::optional<std::string> month_log;  // what it leaves
  } cases[] = {
      {"an ordinary first",
       [this] {
         write("KORVALTO.DAT", "12-31-2026\r\n 180 \r\n 181 \r\n");
         write("KORVAYR.DAT", "12-01-2026     180 \r\n");
         weigh_in(diary_on("2027-01-01"));
       },
       "01-01-2027     179 \r\n"},
      {"a first run on the first",
       [this] {
         for (const std::string& name : names()) std::filesystem::remove(directory / name);
         PtySession first_run(diary_on("2027-01-01"));
         answer_up_to_the_present_weight(first_run);
         first_run.type("180\r");
         ASSERT_TRUE(first_run.wait_for_exit());
       },
       std::nullopt},
  };
  const auto month_log = [this]() -> std::optional<std::string> {
    if (!std::filesystem::exists(directory / "KORVAYR.DAT")) return std::nullopt;
    return read("KORVAYR.DAT");
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    c.first_start();
    ASSERT_EQ(month_log(), c.month_log);
    const ino_t month_log_file = inode_of(directory / "KORVAYR.DAT");
    for (const bool next_day : {false, true}) {
      SCOPED_TRACE(next_day ? "the weigh-in of the 2nd" : "the later start of the 1st");
      PtySession session(diary_on(next_day ? "2027-01-02" : "2027-01-01"));
      if (next_day) {
        ASSERT_TRUE(session.wait_for_text("? "));
        session.type("178\r");
      }
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.exit_code(), 0);
      if (!next_day) {
        EXPECT_EQ(session.bytes_written(), 0u);
      }
      EXPECT_EQ(month_log(), c.month_log);
      EXPECT_EQ(inode_of(directory / "KORVAYR.DAT"), month_log_file);
    }
    EXPECT_TRUE(read("KORVALTO.DAT").starts_with("01-02-2027\r\n"));
  }
}

// A SIGKILL anywhere in the write-back, as a power cut would: the history is always whole, the
// old one or the new one, and the next start works. One moment a case, so that they run side
// by side.
class WriteBackKilled : public WriteBackRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(WriteBackKilled, LeavesAWholeHistory) {
  {
    PtySession session(killed_at(diary(), GetParam()));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_signal(), SIGKILL) << "the run never came to " << GetParam();
  }
  const std::string history = read("KORVALTO.DAT");
  EXPECT_TRUE(history == old_history || history == new_history) << history;
  // The next start: a weigh-in on the old history, or the silent gate on the new one.
  PtySession next(diary());
  if (history == old_history) {
    ASSERT_TRUE(next.wait_for_text("? "));
    next.type("179\r");
  }
  ASSERT_TRUE(next.wait_for_exit());
  EXPECT_EQ(next.exit_code(), 0);
  EXPECT_EQ(read("KORVALTO.DAT"), new_history);
  for (const std::string& name : names()) {
    EXPECT_FALSE(name.starts_with(".")) << "a temporary file was left: " << name;
  }
}

INSTANTIATE_TEST_SUITE_P(AtAnyMoment, WriteBackKilled,
                         ::testing::Values("unlink:1",  // deleting the old backup
                                           "linkat:1",  // the second name
                                           "sleep:1",   // the pause
                                           "write:1",   // the rewrite
                                           "fsync:1",   // making it durable
                                           "rename:1",  // putting it in place
                                           "renameat2:1"),
                         moment_name);

}  // namespace
}  // namespace korvalto::e2e
