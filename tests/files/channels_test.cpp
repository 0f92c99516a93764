#include "files/channels.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "support/memory_host_files.h"
#include "support/raised_code.h"

namespace korvalto::files {
namespace {

using platform::HostAnswer;
using testing::MemoryHostFiles;
using Operation = MemoryHostFiles::Operation;

using testing::code_of;

class ChannelsTest : public ::testing::Test {
 protected:
  MemoryHostFiles host;
  Channels channels{host};
};

TEST_F(ChannelsTest, OpenRefusesBadArguments) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  struct Case {
    const char* name;
    int channel;
    int record_length;
    FileMode mode;
    std::uint16_t code;
  };
  for (const Case& c :
       {Case{"", 1, -1, FileMode::input, 52}, Case{"*.DAT", 1, -1, FileMode::input, 64},
        Case{"KORVALT?.DAT", 1, -1, FileMode::output, 64},
        Case{"KOR,VALTO.DAT", 1, -1, FileMode::output, 64},
        Case{"KORVALTO.DAT", 0, -1, FileMode::input, 52},
        Case{"KORVALTO.DAT", 256, -1, FileMode::input, 52},
        Case{"KORVALTO.DAT", 1, 0, FileMode::input, 5},
        Case{"KORVALTO.DAT", 1, -2, FileMode::output, 5},
        Case{"MISSING.DAT", 1, -1, FileMode::input, 53}}) {
    EXPECT_EQ(code_of([&] { channels.open(c.name, c.channel, c.record_length, c.mode); }), c.code)
        << c.name << " on " << c.channel;
    EXPECT_FALSE(channels.any_output_open());
    EXPECT_EQ(code_of([&] { channels.end_of_file(c.channel); }), 52);
  }
}

TEST_F(ChannelsTest, OpenRefusesAChannelOrAnOutputFileAlreadyOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  host.put("KORVALTO.CFG", "Jan\r\n");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::input);
  EXPECT_EQ(code_of([&] { channels.open("KORVALTO.CFG", 1, -1, FileMode::input); }), 55);
  EXPECT_EQ(code_of([&] { channels.open("korvalto.dat", 2, -1, FileMode::output); }), 55);
  channels.open("korvalto.dat", 2, -1, FileMode::input);  // reading it twice is allowed
  EXPECT_EQ(channels.read_text_item(1), "03-07-2027");    // channel 1 was not disturbed
}

TEST_F(ChannelsTest, HostRefusalsAtTheOpenRaiseTheirCodes) {
  struct Case {
    FileMode mode;
    HostAnswer answer;
    std::uint16_t code;
  };
  for (const Case& c : {Case{FileMode::input, HostAnswer::path_not_found, 76},
                        Case{FileMode::input, HostAnswer::access_denied, 75},
                        Case{FileMode::input, HostAnswer::sharing_violation, 70},
                        Case{FileMode::input, HostAnswer::other, 53},
                        Case{FileMode::output, HostAnswer::path_not_found, 76},
                        Case{FileMode::output, HostAnswer::access_denied, 75},
                        Case{FileMode::output, HostAnswer::no_directory_entry, 67},
                        Case{FileMode::output, HostAnswer::write_protected, 70},
                        Case{FileMode::output, HostAnswer::file_not_found, 53},
                        Case{FileMode::output, HostAnswer::device_error, 57},
                        Case{FileMode::output, HostAnswer::other, 67}}) {
    MemoryHostFiles refusing;
    refusing.put("KORVALTO.DAT", "");
    refusing.fail(
        c.mode == FileMode::input ? Operation::open_for_reading : Operation::open_for_writing,
        "KORVALTO.DAT", c.answer);
    Channels refused(refusing);
    EXPECT_EQ(code_of([&] { refused.open("KORVALTO.DAT", 1, -1, c.mode); }), c.code);
    EXPECT_EQ(code_of([&] { refused.end_of_file(1); }), 52) << "the channel stays free";
  }
}

TEST_F(ChannelsTest, ReadOnlyFileRefusesOutput) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.make_read_only("KORVALTO.DAT");
  EXPECT_EQ(code_of([&] { channels.open("KORVALTO.DAT", 1, -1, FileMode::output); }), 75);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

TEST_F(ChannelsTest, ModesAreChecked) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::input);
  channels.open("KORVAYR.DAT", 2, -1, FileMode::output);
  EXPECT_EQ(code_of([&] { channels.write_text_line(1, "x"); }), 54);
  EXPECT_EQ(code_of([&] { channels.write_number_line(1, 1); }), 54);
  EXPECT_EQ(code_of([&] { channels.end_of_file(2); }), 54);
  EXPECT_EQ(code_of([&] { channels.read_text_item(2); }), 54);
  EXPECT_EQ(code_of([&] { channels.write_text_line(3, "x"); }), 52);
  EXPECT_EQ(code_of([&] { channels.read_number_item(3); }), 52);
  EXPECT_TRUE(channels.any_output_open());
  channels.close(3);  // not open: nothing happens
  channels.close(2);
  EXPECT_FALSE(channels.any_output_open());
  EXPECT_EQ(channels.read_text_item(1), "03-07-2027");
}

TEST_F(ChannelsTest, EndOfFileTestConsumesNothing) {
  host.put("KORVALTO.DAT", "185");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::input);
  EXPECT_FALSE(channels.end_of_file(1));
  EXPECT_FALSE(channels.end_of_file(1));
  EXPECT_EQ(channels.read_number_item(1), 185.0f);
  EXPECT_TRUE(channels.end_of_file(1));
  EXPECT_EQ(code_of([&] { channels.read_number_item(1); }), 62);
}

TEST_F(ChannelsTest, WritesLinesByteForByte) {
  channels.open("KORVALTO.DAT", 1, -1, FileMode::output);
  channels.write_text_line(1, "03-07-2027");
  channels.write_number_line(1, 185);
  channels.write_number_line(1, 180.5f);
  channels.write_number_line(1, -2);
  channels.write_text_line(1, "");
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), std::nullopt)
      << "nothing reaches the file before the close";
  channels.close(1);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "03-07-2027\r\n 185 \r\n 180.5 \r\n-2 \r\n\r\n");
}

TEST_F(ChannelsTest, MonthLogLineByteForByte) {
  host.put("KORVAYR.DAT", "01-04-1991     190 \r\n");
  channels.open("KORVAYR.DAT", 1, -1, FileMode::output);
  channels.write_text_with_zone_separator(1, "01-05-1991");
  channels.write_number_line(1, 185);
  channels.close(1);
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), "01-05-1991     185 \r\n");
}

TEST_F(ChannelsTest, ZoneSeparatorCountsTheChannelsOwnColumn) {
  struct Case {
    std::string text;
    std::string expected;
  };
  for (const Case& c : {Case{"", std::string(14, ' ')}, Case{"abc", "abc" + std::string(11, ' ')},
                        Case{"13 characters", "13 characters "},
                        Case{"fourteen chars", "fourteen chars" + std::string(14, ' ')},
                        Case{"old\rab", "old\rab" + std::string(12, ' ')},
                        Case{"a\tb\n", "a\tb\n" + std::string(12, ' ')}}) {
    MemoryHostFiles written;
    Channels writing(written);
    writing.open("KORVAYR.DAT", 1, -1, FileMode::output);
    writing.write_text_with_zone_separator(1, c.text);
    writing.close(1);
    EXPECT_EQ(written.bytes("KORVAYR.DAT"), c.expected) << c.text;
  }
}

TEST_F(ChannelsTest, ClosingWithNothingWrittenLeavesAnEmptyFile) {
  host.put("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n 184 \r\n");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::output);
  channels.close(1);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "");
}

TEST_F(ChannelsTest, WritesWholeBlocksOfTheRecordLength) {
  const std::string line(98, 'x');  // 100 bytes with the line end
  channels.open("DEFAULT.DAT", 1, -1, FileMode::output);
  channels.open("SMALL.DAT", 2, 64, FileMode::output);
  for (int i = 0; i < 6; ++i) {
    channels.write_text_line(1, line);
    channels.write_text_line(2, line);
  }
  EXPECT_EQ(host.write_sizes("DEFAULT.DAT"), std::vector<std::size_t>{512});
  channels.close_all();
  EXPECT_EQ(host.write_sizes("DEFAULT.DAT"), (std::vector<std::size_t>{512, 88}));
  EXPECT_EQ(host.write_sizes("SMALL.DAT"),
            (std::vector<std::size_t>{64, 64, 64, 64, 64, 64, 64, 64, 64, 24}));
  EXPECT_EQ(host.bytes("SMALL.DAT")->size(), 600u);
  EXPECT_FALSE(channels.any_output_open());
}

TEST_F(ChannelsTest, ShortWriteClosesTheChannelAndKeepsTheOldFile) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::disk_full);
  channels.open("KORVALTO.DAT", 1, -1, FileMode::output);
  std::uint16_t code = 0;
  for (int i = 0; i < 100 && code == 0; ++i) {
    code = code_of([&] { channels.write_text_line(1, "03-07-2027"); });
  }
  EXPECT_EQ(code, 61);
  EXPECT_EQ(code_of([&] { channels.write_text_line(1, "x"); }), 52) << "the channel is closed";
  EXPECT_FALSE(channels.any_output_open());
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(ChannelsTest, OtherWriteFailureKeepsTheChannelButNeverCommitsALostBlock) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::device_error);
  channels.open("KORVALTO.DAT", 1, -1, FileMode::output);
  EXPECT_EQ(code_of([&] { channels.write_text_line(1, std::string(600, 'x')); }), 57);
  host.clear_failures();
  EXPECT_TRUE(channels.any_output_open());
  channels.write_text_line(1, "more");
  channels.close(1);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(ChannelsTest, FailureAtTheCloseClosesTheChannelAndKeepsTheOldFile) {
  struct Case {
    Operation operation;
    HostAnswer answer;
    std::uint16_t code;
  };
  for (const Case& c : {Case{Operation::write, HostAnswer::disk_full, 61},
                        Case{Operation::commit, HostAnswer::disk_full, 61},
                        Case{Operation::commit, HostAnswer::access_denied, 75},
                        Case{Operation::write, HostAnswer::sharing_violation, 70},
                        Case{Operation::commit, HostAnswer::device_error, 57}}) {
    MemoryHostFiles failing;
    failing.put("KORVALTO.DAT", "old\r\n");
    Channels writing(failing);
    writing.open("KORVALTO.DAT", 1, -1, FileMode::output);
    writing.write_text_line(1, "03-07-2027");
    failing.fail(c.operation, "KORVALTO.DAT", c.answer);
    EXPECT_EQ(code_of([&] { writing.close(1); }), c.code);
    EXPECT_FALSE(writing.any_output_open());
    EXPECT_EQ(failing.bytes("KORVALTO.DAT"), "old\r\n");
    EXPECT_EQ(failing.pending_writers(), 0);
  }
}

TEST_F(ChannelsTest, CloseAllClosesEveryChannelAndRaisesTheFirstFailure) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::input);
  channels.open("KORVAYR.DAT", 2, -1, FileMode::output);
  channels.open("KORVALTO.CFG", 3, -1, FileMode::output);
  channels.write_text_line(2, "month");
  channels.write_text_line(3, "configuration");
  host.fail(Operation::commit, "KORVAYR.DAT", HostAnswer::disk_full);
  EXPECT_EQ(code_of([&] { channels.close_all(); }), 61);
  EXPECT_EQ(host.bytes("KORVALTO.CFG"), "configuration\r\n");
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), std::nullopt);
  EXPECT_EQ(code_of([&] { channels.end_of_file(1); }), 52);
  EXPECT_FALSE(channels.any_output_open());
}

TEST_F(ChannelsTest, ReadFailureLeavesTheChannelOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", 1, -1, FileMode::input);
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::access_denied);
  EXPECT_EQ(code_of([&] { channels.read_text_item(1); }), 75);
  host.clear_failures();
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::sharing_violation);
  EXPECT_EQ(code_of([&] { channels.end_of_file(1); }), 70);
  host.clear_failures();
  EXPECT_EQ(channels.read_text_item(1), "03-07-2027");
}

TEST_F(ChannelsTest, DestroyedWithoutCloseLeavesNothingPending) {
  host.put("KORVALTO.DAT", "old\r\n");
  {
    Channels abandoned(host);
    abandoned.open("KORVALTO.DAT", 1, -1, FileMode::output);
    abandoned.write_text_line(1, "new");
  }
  EXPECT_EQ(host.pending_writers(), 0);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

}  // namespace
}  // namespace korvalto::files
