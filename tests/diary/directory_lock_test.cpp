#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

using platform::DirectoryLock;

class DirectoryLockTest : public DayTest {
 protected:
  void SetUp() override {
    DayTest::SetUp();
    configure_jane();
    history(old_history);
  }
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n";
};

// Another run holds the diary: this one reads nothing, draws nothing, writes nothing, says so
// in one line and ends as a run should.
TEST_F(DirectoryLockTest, ADiaryInUseEndsTheRunBeforeTheConfigurationIsRead) {
  files.set_lock_answer(DirectoryLock::in_use);
  keys.type("179\r");
  const auto names_before = files.names();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(process.standard_error,
            "korvalto: the diary in this directory is in use in another terminal\n");
  EXPECT_EQ(process.standard_output, "");
  EXPECT_EQ(files.lock_requests(), 1);
  EXPECT_EQ(files.read_calls(), 0);
  EXPECT_EQ(display.opens, 0);
  EXPECT_EQ(display.presents, 0);
  EXPECT_EQ(files.names(), names_before);
  EXPECT_EQ(files.bytes("KORVALTO.DAT"), old_history);
  EXPECT_EQ(files.pending_writers(), 0);
}

// Held, or out of the host's reach (a network file system): the day goes on as ever.
TEST_F(DirectoryLockTest, AHeldOrUnavailableLockLetsTheDayGoOn) {
  for (const auto answer : {DirectoryLock::held, DirectoryLock::unavailable}) {
    SCOPED_TRACE(static_cast<int>(answer));
    files.set_lock_answer(answer);
    history(old_history);
    keys.type("179\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(process.standard_error, "");
    EXPECT_EQ(text_at(4, 30), "Good Morning, Jane");
    EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 179 \r\n");
    EXPECT_EQ(files.lock_held(), answer == DirectoryLock::held);
  }
}

// The lock is the run's before anything else: the first run and the silent second start of a
// day take it too.
TEST_F(DirectoryLockTest, EveryRunTakesTheLockOnce) {
  history(std::string(today) + "\r\n 180 \r\n");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.lock_requests(), 1);
  EXPECT_EQ(display.opens, 0);

  files.remove("KORVALTO.CFG");
  files.set_lock_answer(DirectoryLock::in_use);
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.lock_requests(), 2);
  EXPECT_EQ(files.names(), std::vector<std::string>{"KORVALTO.DAT"});
  EXPECT_EQ(display.opens, 0);
}

}  // namespace
}  // namespace korvalto::diary
