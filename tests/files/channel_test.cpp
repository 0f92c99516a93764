/*
 * Exercises a Channel over an in-memory host: the codes that refused calls raise, the bytes that
 * reach the file, and what is left after a failure. Output gathers in the channel, goes to the
 * host in blocks of 512 bytes, and replaces the named file only when a close commits it, so tests
 * look at the host's bytes after the close. An operation that raises 52 is the sign that the
 * channel is not open.
 */
#include "files/channel.h"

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

class ChannelTest : public ::testing::Test {
 protected:
  // Declared before the channel, which is built on it. Members are destroyed in reverse order, so
  // the host still exists when the channel goes.
  MemoryHostFiles host;
  Channel channel{host};
};

TEST_F(ChannelTest, OpenRefusesBadNames) {
  // With this file present, "*.DAT" and "KORVALT?.DAT" have something to match, and they must
  // still be refused with 64.
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  struct Case {
    const char* name;
    FileMode mode;
    std::uint16_t code;
  };
  for (const Case& c :
       {Case{"", FileMode::input, 52}, Case{"*.DAT", FileMode::input, 64},
        Case{"KORVALT?.DAT", FileMode::output, 64}, Case{"KOR,VALTO.DAT", FileMode::output, 64},
        Case{"MISSING.DAT", FileMode::input, 53}}) {
    EXPECT_EQ(code_of([&] { channel.open(c.name, c.mode); }), c.code) << c.name;
    EXPECT_FALSE(channel.output_open());
    EXPECT_EQ(code_of([&] { channel.end_of_file(); }), 52) << "the channel stays free";
  }
}

TEST_F(ChannelTest, OpenRefusesAChannelAlreadyOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  host.put("KORVALTO.CFG", "Jan\r\n");
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { channel.open("KORVALTO.CFG", FileMode::input); }), 55);
  // The channel holds one file at a time, so 55 comes whatever the name, here even for the file
  // already open, in lower case.
  EXPECT_EQ(code_of([&] { channel.open("korvalto.dat", FileMode::output); }), 55);
  EXPECT_EQ(channel.read_text_item(), "03-07-2027");  // the open file was not disturbed
  channel.close();
  channel.open("KORVALTO.CFG", FileMode::input);
  EXPECT_EQ(channel.read_text_item(), "Jan");
}

TEST_F(ChannelTest, HostRefusalsAtTheOpenRaiseTheirCodes) {
  struct Case {
    FileMode mode;
    HostAnswer answer;
    std::uint16_t code;
  };
  // The code depends on the mode as well as the answer: HostAnswer::other gives 53 for input but
  // 67 for output, while access_denied gives 75 for both.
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
    Channel refused(refusing);
    EXPECT_EQ(code_of([&] { refused.open("KORVALTO.DAT", c.mode); }), c.code);
    EXPECT_EQ(code_of([&] { refused.end_of_file(); }), 52) << "the channel stays free";
  }
}

TEST_F(ChannelTest, ReadOnlyFileRefusesOutput) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.make_read_only("KORVALTO.DAT");
  // The refusal comes at the open, not at the close, so no line is accepted that could not be
  // stored.
  EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::output); }), 75);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

TEST_F(ChannelTest, ModesAreChecked) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channel.open("KORVALTO.DAT", FileMode::input);
  // There are two codes: 54 when the channel is open in the other mode, 52 when it is not open. A
  // refused call changes nothing, so the date can still be read afterwards.
  EXPECT_EQ(code_of([&] { channel.write_text_line("x"); }), 54);
  EXPECT_EQ(code_of([&] { channel.write_number_line(1); }), 54);
  EXPECT_FALSE(channel.output_open());
  EXPECT_EQ(channel.read_text_item(), "03-07-2027");
  channel.close();

  channel.open("KORVAYR.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { channel.end_of_file(); }), 54);
  EXPECT_EQ(code_of([&] { channel.read_text_item(); }), 54);
  EXPECT_TRUE(channel.output_open());
  channel.close();
  EXPECT_FALSE(channel.output_open());

  EXPECT_EQ(code_of([&] { channel.write_text_line("x"); }), 52);
  EXPECT_EQ(code_of([&] { channel.read_number_item(); }), 52);
  channel.close();  // not open: nothing happens
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), "");
}

TEST_F(ChannelTest, EndOfFileTestConsumesNothing) {
  host.put("KORVALTO.DAT", "185");
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_FALSE(channel.end_of_file());
  EXPECT_FALSE(channel.end_of_file());
  // The end of the file ends the number, as no line end follows it; after that a further read
  // raises 62.
  EXPECT_EQ(channel.read_number_item(), 185.0f);
  EXPECT_TRUE(channel.end_of_file());
  EXPECT_EQ(code_of([&] { channel.read_number_item(); }), 62);
}

TEST_F(ChannelTest, WritesLinesByteForByte) {
  channel.open("KORVALTO.DAT", FileMode::output);
  channel.write_text_line("03-07-2027");
  // A number has a blank or a minus sign in front and a blank after its digits, so 185 takes five
  // characters and -2 takes three.
  channel.write_number_line(185);
  channel.write_number_line(180.5f);
  channel.write_number_line(-2);
  channel.write_text_line("");
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), std::nullopt)
      << "nothing reaches the file before the close";
  channel.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "03-07-2027\r\n 185 \r\n 180.5 \r\n-2 \r\n\r\n");
}

TEST_F(ChannelTest, MonthLogLineByteForByte) {
  host.put("KORVAYR.DAT", "01-04-1991     190 \r\n");
  channel.open("KORVAYR.DAT", FileMode::output);
  // The date fills 10 columns and gets 4 blanks to reach 14; the fifth blank in the line belongs
  // to the number.
  channel.write_text_with_zone_separator("01-05-1991");
  channel.write_number_line(185);
  channel.close();
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), "01-05-1991     185 \r\n");
}

TEST_F(ChannelTest, ZoneSeparatorCountsTheChannelsOwnColumn) {
  struct Case {
    std::string text;
    std::string expected;
  };
  // Zones are 14 columns wide, so 13 characters get 1 blank and 14 get a whole further zone. A
  // carriage return starts the column again: "old\rab" stands at 2 and gets 12. In "a\tb\n" the
  // tab and the line feed do not count, so it stands at 2 as well.
  for (const Case& c : {Case{"", std::string(14, ' ')}, Case{"abc", "abc" + std::string(11, ' ')},
                        Case{"13 characters", "13 characters "},
                        Case{"fourteen chars", "fourteen chars" + std::string(14, ' ')},
                        Case{"old\rab", "old\rab" + std::string(12, ' ')},
                        Case{"a\tb\n", "a\tb\n" + std::string(12, ' ')}}) {
    MemoryHostFiles written;
    Channel writing(written);
    writing.open("KORVAYR.DAT", FileMode::output);
    writing.write_text_with_zone_separator(c.text);
    writing.close();
    EXPECT_EQ(written.bytes("KORVAYR.DAT"), c.expected) << c.text;
  }
}

TEST_F(ChannelTest, ClosingWithNothingWrittenLeavesAnEmptyFile) {
  host.put("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n 184 \r\n");
  channel.open("KORVALTO.DAT", FileMode::output);
  // A close without a write still commits, so the old lines are replaced by zero bytes.
  channel.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "");
}

TEST_F(ChannelTest, WritesWholeBlocksOf512Bytes) {
  const std::string line(98, 'x');  // 100 bytes with the line end
  channel.open("KORVALTO.DAT", FileMode::output);
  // Five lines make 500 bytes; the sixth brings them to 600, so 512 are written at once and 88
  // wait for the close.
  for (int i = 0; i < 6; ++i) channel.write_text_line(line);
  EXPECT_EQ(host.write_sizes("KORVALTO.DAT"), std::vector<std::size_t>{512});
  channel.close_all();
  EXPECT_EQ(host.write_sizes("KORVALTO.DAT"), (std::vector<std::size_t>{512, 88}));
  EXPECT_EQ(host.bytes("KORVALTO.DAT")->size(), 600u);
  EXPECT_FALSE(channel.output_open());
}

TEST_F(ChannelTest, ShortWriteClosesTheChannelAndKeepsTheOldFile) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::disk_full);
  channel.open("KORVALTO.DAT", FileMode::output);
  std::uint16_t code = 0;
  // Each line is 12 bytes, so 42 lines make 504 and stay in the channel; the 43rd passes 512 and
  // the block's write fails. The limit of 100 keeps the test from looping forever if no error
  // comes.
  for (int i = 0; i < 100 && code == 0; ++i) {
    code = code_of([&] { channel.write_text_line("03-07-2027"); });
  }
  EXPECT_EQ(code, 61);
  EXPECT_EQ(code_of([&] { channel.write_text_line("x"); }), 52) << "the channel is closed";
  EXPECT_FALSE(channel.output_open());
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(ChannelTest, OtherWriteFailureKeepsTheChannelButNeverCommitsALostBlock) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::device_error);
  channel.open("KORVALTO.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { channel.write_text_line(std::string(600, 'x')); }), 57);
  // The host works again from here, so the close meets no failure of its own: the old file stays
  // because the channel remembers the lost block.
  host.clear_failures();
  EXPECT_TRUE(channel.output_open());
  channel.write_text_line("more");
  channel.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

TEST_F(ChannelTest, FailureAtTheCloseClosesTheChannelAndKeepsTheOldFile) {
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
    Channel writing(failing);
    writing.open("KORVALTO.DAT", FileMode::output);
    // These 12 bytes do not fill a block, so they are written during the close and a write failure
    // shows up there, as a commit failure does. Unlike a device_error while lines are being
    // written, one at the close leaves the channel closed.
    writing.write_text_line("03-07-2027");
    failing.fail(c.operation, "KORVALTO.DAT", c.answer);
    EXPECT_EQ(code_of([&] { writing.close(); }), c.code);
    EXPECT_FALSE(writing.output_open());
    EXPECT_EQ(failing.bytes("KORVALTO.DAT"), "old\r\n");
    EXPECT_EQ(failing.pending_writers(), 0);
  }
}

TEST_F(ChannelTest, CloseAllClosesTheChannelAndRaisesItsFailure) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channel.open("KORVALTO.DAT", FileMode::input);
  channel.close_all();
  EXPECT_EQ(code_of([&] { channel.end_of_file(); }), 52);

  channel.open("KORVAYR.DAT", FileMode::output);
  channel.write_text_line("month");
  host.fail(Operation::commit, "KORVAYR.DAT", HostAnswer::disk_full);
  // The channel is closed even though this call raises, so the close_all() at the end finds
  // nothing open.
  EXPECT_EQ(code_of([&] { channel.close_all(); }), 61);
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), std::nullopt);
  EXPECT_FALSE(channel.output_open());
  channel.close_all();  // nothing open: nothing happens
}

TEST_F(ChannelTest, ReadFailureLeavesTheChannelOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channel.open("KORVALTO.DAT", FileMode::input);
  // Set after the open, so that the read is what fails. Neither failed call uses up input: the
  // first item is still there at the end.
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::access_denied);
  EXPECT_EQ(code_of([&] { channel.read_text_item(); }), 75);
  host.clear_failures();
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::sharing_violation);
  EXPECT_EQ(code_of([&] { channel.end_of_file(); }), 70);
  host.clear_failures();
  EXPECT_EQ(channel.read_text_item(), "03-07-2027");
}

TEST_F(ChannelTest, DestroyedWithoutCloseLeavesNothingPending) {
  host.put("KORVALTO.DAT", "old\r\n");
  {
    // The block ends the channel's life without a close. The unfinished output must be dropped,
    // not committed, or a partly written file would replace the old one.
    Channel abandoned(host);
    abandoned.open("KORVALTO.DAT", FileMode::output);
    abandoned.write_text_line("new");
  }
  EXPECT_EQ(host.pending_writers(), 0);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

}  // namespace
}  // namespace korvalto::files
