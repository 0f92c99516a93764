// A set of held files put in place one by one, in the order the program names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/channel.h"
#include "support/memory_host_files.h"
#include "support/raised_code.h"

namespace korvalto::files {
namespace {

using platform::HostAnswer;
using testing::MemoryHostFiles;
using Operation = MemoryHostFiles::Operation;
using Names = std::vector<std::string>;

class HeldFilesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    channel.hold_closes();
    for (const char* name : {"KORVALTO.CFG", "KORVALTO.DAT"}) {
      channel.open(name, FileMode::output);
      channel.write_text_line(name);
      channel.close();
    }
  }

  MemoryHostFiles host;
  Channel channel{host};
};

TEST_F(HeldFilesTest, OneHeldFileTakesItsPlaceWhileTheRestWait) {
  EXPECT_EQ(host.names(), Names{});
  channel.commit_one_held("korvalto.dat");
  EXPECT_EQ(host.names(), Names{"KORVALTO.DAT"});
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "KORVALTO.DAT\r\n");
  // Something else happens here, the configuration still held.
  host.put("KORVALTO.CSV", "date,weight\r\n");
  channel.commit_held({"KORVALTO.CFG"});
  EXPECT_EQ(host.names(), (Names{"KORVALTO.CFG", "KORVALTO.CSV", "KORVALTO.DAT"}));
  EXPECT_EQ(host.bytes("KORVALTO.CFG"), "KORVALTO.CFG\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(HeldFilesTest, AFileThatCannotTakeItsPlaceLeavesTheRestHeldUntilTheEnd) {
  host.fail(Operation::commit, "KORVALTO.DAT", HostAnswer::disk_full);
  EXPECT_EQ(testing::code_of([this] { channel.commit_one_held("KORVALTO.DAT"); }), 61);
  EXPECT_EQ(host.names(), Names{});
  EXPECT_EQ(host.pending_writers(), 1);  // the configuration, still held
  channel.close_all();                   // the end of program drops it
  EXPECT_EQ(host.names(), Names{});
  EXPECT_EQ(host.pending_writers(), 0);
}

// The file staged to take its place last stays staged through every ending but its own commit:
// the end of program that drops the held files, or a place that cannot be taken.
TEST_F(HeldFilesTest, AStagedFileStaysStagedUntilItTakesItsPlace) {
  channel.stage_held("korvalto.cfg");
  EXPECT_EQ(host.staged("KORVALTO.CFG").kind, platform::StagedKind::file);
  EXPECT_EQ(host.staged("KORVALTO.DAT").kind, platform::StagedKind::none);
  channel.commit_one_held("KORVALTO.DAT");
  channel.commit_held({"KORVALTO.CFG"});
  EXPECT_EQ(host.staged("KORVALTO.CFG").kind, platform::StagedKind::none);
  EXPECT_EQ(host.bytes("KORVALTO.CFG"), "KORVALTO.CFG\r\n");

  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused ? "its place refused" : "dropped at the end");
    host = MemoryHostFiles();
    channel.hold_closes();
    channel.open("KORVALTO.CFG", FileMode::output);
    channel.write_text_line("new");
    channel.close();
    channel.stage_held("KORVALTO.CFG");
    if (refused) {
      host.fail(Operation::commit, "KORVALTO.CFG", HostAnswer::disk_full);
      EXPECT_EQ(testing::code_of([this] { channel.commit_held({"KORVALTO.CFG"}); }), 61);
    } else {
      channel.close_all();
    }
    EXPECT_EQ(host.staged("KORVALTO.CFG").kind, platform::StagedKind::file);
    EXPECT_EQ(host.names(), Names{});
    EXPECT_EQ(host.pending_writers(), 0);
  }
}

TEST_F(HeldFilesTest, AStagingTheHostRefusesRaisesItsCode) {
  host.fail(Operation::stage, "KORVALTO.CFG", HostAnswer::device_error);
  EXPECT_EQ(testing::code_of([this] { channel.stage_held("KORVALTO.CFG"); }), 57);
  EXPECT_EQ(host.staged("KORVALTO.CFG").kind, platform::StagedKind::none);
  channel.close_all();
  EXPECT_EQ(host.names(), Names{});
}

}  // namespace
}  // namespace korvalto::files
