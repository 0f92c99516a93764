// A set of held files put in place one by one, in the order the program names them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "files/channels.h"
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
    channels.hold_closes();
    for (const char* name : {"KORVALTO.CFG", "KORVALTO.DAT"}) {
      channels.open(name, 1, -1, FileMode::output);
      channels.write_text_line(1, name);
      channels.close(1);
    }
  }

  MemoryHostFiles host;
  Channels channels{host};
};

TEST_F(HeldFilesTest, OneHeldFileTakesItsPlaceWhileTheRestWait) {
  EXPECT_EQ(host.names(), Names{});
  channels.commit_one_held("korvalto.dat");
  EXPECT_EQ(host.names(), Names{"KORVALTO.DAT"});
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "KORVALTO.DAT\r\n");
  // Something else happens here, the configuration still held.
  host.put("KORVALTO.CSV", "date,weight\r\n");
  channels.commit_held({"KORVALTO.CFG"});
  EXPECT_EQ(host.names(), (Names{"KORVALTO.CFG", "KORVALTO.CSV", "KORVALTO.DAT"}));
  EXPECT_EQ(host.bytes("KORVALTO.CFG"), "KORVALTO.CFG\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(HeldFilesTest, AFileThatCannotTakeItsPlaceLeavesTheRestHeldUntilTheEnd) {
  host.fail(Operation::commit, "KORVALTO.DAT", HostAnswer::disk_full);
  EXPECT_EQ(testing::code_of([this] { channels.commit_one_held("KORVALTO.DAT"); }), 61);
  EXPECT_EQ(host.names(), Names{});
  EXPECT_EQ(host.pending_writers(), 1);  // the configuration, still held
  channels.close_all();                  // the end of program drops it
  EXPECT_EQ(host.names(), Names{});
  EXPECT_EQ(host.pending_writers(), 0);
}

}  // namespace
}  // namespace korvalto::files
