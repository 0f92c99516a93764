/*
 * Drives Channels against an in-memory host and checks the error codes it raises, the bytes it
 * writes and what is left in the host after a failure. Output is gathered in blocks and takes the
 * place of the old file at the close, so many tests look at the host both before and after
 * closing. Failures are injected per operation and file name, and the moment they are set decides
 * whether the open, a read, a write or the commit meets them. A code of 52 from a later call is
 * the usual proof that no channel is open.
 */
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

// The host is declared before the channels that use it, so it is destroyed after them and still
// exists when an open channel is torn down.
class ChannelsTest : public ::testing::Test {
 protected:
  MemoryHostFiles host;
  Channels channels{host};
};

// A refused open must leave the channel as it was. The end_of_file call shows this: on a free
// channel it raises 52, while one left open for input would answer and one left open for output
// would raise 54.
TEST_F(ChannelsTest, OpenRefusesBadNames) {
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
    EXPECT_EQ(code_of([&] { channels.open(c.name, c.mode); }), c.code) << c.name;
    EXPECT_FALSE(channels.output_open());
    EXPECT_EQ(code_of([&] { channels.end_of_file(); }), 52) << "the channel stays free";
  }
}

// There is one channel, so a second open raises 55 even for another file and even for output. The
// refusal must come before anything is changed: the read afterwards still gets the first item of
// the first file.
TEST_F(ChannelsTest, OpenRefusesAChannelAlreadyOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  host.put("KORVALTO.CFG", "Jan\r\n");
  channels.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { channels.open("KORVALTO.CFG", FileMode::input); }), 55);
  EXPECT_EQ(code_of([&] { channels.open("korvalto.dat", FileMode::output); }), 55);
  EXPECT_EQ(channels.read_text_item(), "03-07-2027");  // the open file was not disturbed
  channels.close();
  channels.open("KORVALTO.CFG", FileMode::input);
  EXPECT_EQ(channels.read_text_item(), "Jan");
}

// The code depends on the direction as well as on the host's answer: "other" is 53 when opening
// for input but 67 when opening for output.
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
    // A fresh host and channel for every case keep an injected failure or a channel left open from
    // reaching the next one.
    MemoryHostFiles refusing;
    refusing.put("KORVALTO.DAT", "");
    refusing.fail(
        c.mode == FileMode::input ? Operation::open_for_reading : Operation::open_for_writing,
        "KORVALTO.DAT", c.answer);
    Channels refused(refusing);
    EXPECT_EQ(code_of([&] { refused.open("KORVALTO.DAT", c.mode); }), c.code);
    EXPECT_EQ(code_of([&] { refused.end_of_file(); }), 52) << "the channel stays free";
  }
}

TEST_F(ChannelsTest, ReadOnlyFileRefusesOutput) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.make_read_only("KORVALTO.DAT");
  EXPECT_EQ(code_of([&] { channels.open("KORVALTO.DAT", FileMode::output); }), 75);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

// Using an open channel in the wrong direction raises 54 and leaves it usable, whereas using a
// closed one raises 52. Closing a closed channel is allowed, so callers need not ask first.
TEST_F(ChannelsTest, ModesAreChecked) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { channels.write_text_line("x"); }), 54);
  EXPECT_EQ(code_of([&] { channels.write_number_line(1); }), 54);
  EXPECT_FALSE(channels.output_open());
  EXPECT_EQ(channels.read_text_item(), "03-07-2027");
  channels.close();

  channels.open("KORVAYR.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { channels.end_of_file(); }), 54);
  EXPECT_EQ(code_of([&] { channels.read_text_item(); }), 54);
  EXPECT_TRUE(channels.output_open());
  channels.close();
  EXPECT_FALSE(channels.output_open());

  EXPECT_EQ(code_of([&] { channels.write_text_line("x"); }), 52);
  EXPECT_EQ(code_of([&] { channels.read_number_item(); }), 52);
  channels.close();  // not open: nothing happens
  // The refused operations added no bytes, yet the open and close alone created the file.
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), "");
}

// The file has no line end, so the end of the file has to finish the number. Asking twice before
// reading shows that the test for the end takes no byte away; a read after the last item raises
// 62.
TEST_F(ChannelsTest, EndOfFileTestConsumesNothing) {
  host.put("KORVALTO.DAT", "185");
  channels.open("KORVALTO.DAT", FileMode::input);
  EXPECT_FALSE(channels.end_of_file());
  EXPECT_FALSE(channels.end_of_file());
  EXPECT_EQ(channels.read_number_item(), 185.0f);
  EXPECT_TRUE(channels.end_of_file());
  EXPECT_EQ(code_of([&] { channels.read_number_item(); }), 62);
}

// A number is written with a blank in place of a plus sign and one blank after it, so 185 becomes
// " 185 " and -2 becomes "-2 ". An empty text still writes its line end.
TEST_F(ChannelsTest, WritesLinesByteForByte) {
  channels.open("KORVALTO.DAT", FileMode::output);
  channels.write_text_line("03-07-2027");
  channels.write_number_line(185);
  channels.write_number_line(180.5f);
  channels.write_number_line(-2);
  channels.write_text_line("");
  // nullopt means that no such file exists, which differs from the empty string of an empty file.
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), std::nullopt)
      << "nothing reaches the file before the close";
  channels.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "03-07-2027\r\n 185 \r\n 180.5 \r\n-2 \r\n\r\n");
}

// The date fills 10 columns and the separator adds 4 blanks to reach column 14. The fifth blank
// before 185 is the number's own sign position. The line that was there before is replaced, not
// added to.
TEST_F(ChannelsTest, MonthLogLineByteForByte) {
  host.put("KORVAYR.DAT", "01-04-1991     190 \r\n");
  channels.open("KORVAYR.DAT", FileMode::output);
  channels.write_text_with_zone_separator("01-05-1991");
  channels.write_number_line(185);
  channels.close();
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), "01-05-1991     185 \r\n");
}

// Zones are 14 columns wide, and a text that ends exactly on a boundary gets a whole further zone:
// 13 characters take 1 blank, 14 take 14. A carriage return starts the count again, so "old\rab"
// stands at column 2 and takes 12. A line feed does not: the four bytes of "a\tb\n" count as two
// columns and also take 12.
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
    writing.open("KORVAYR.DAT", FileMode::output);
    writing.write_text_with_zone_separator(c.text);
    writing.close();
    EXPECT_EQ(written.bytes("KORVAYR.DAT"), c.expected) << c.text;
  }
}

// Opening for output and closing is enough to lose the old content, because the commit happens
// even when no block was written.
TEST_F(ChannelsTest, ClosingWithNothingWrittenLeavesAnEmptyFile) {
  host.put("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n 184 \r\n");
  channels.open("KORVALTO.DAT", FileMode::output);
  channels.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "");
}

// Six lines of 100 bytes make 600. The first 512 go to the host while the channel is still open,
// and the remaining 88 wait for the close, so the write sizes are checked on both sides of it.
TEST_F(ChannelsTest, WritesWholeBlocksOf512Bytes) {
  const std::string line(98, 'x');  // 100 bytes with the line end
  channels.open("KORVALTO.DAT", FileMode::output);
  for (int i = 0; i < 6; ++i) channels.write_text_line(line);
  EXPECT_EQ(host.write_sizes("KORVALTO.DAT"), std::vector<std::size_t>{512});
  channels.close_all();
  EXPECT_EQ(host.write_sizes("KORVALTO.DAT"), (std::vector<std::size_t>{512, 88}));
  EXPECT_EQ(host.bytes("KORVALTO.DAT")->size(), 600u);
  EXPECT_FALSE(channels.output_open());
}

// Lines are buffered, so the full disk shows up only when a block is handed to the host. At 12
// bytes a line, 512 bytes are passed in the 43rd line, and the limit of 100 merely keeps the loop
// from running on if no error comes.
TEST_F(ChannelsTest, ShortWriteClosesTheChannelAndKeepsTheOldFile) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::disk_full);
  channels.open("KORVALTO.DAT", FileMode::output);
  std::uint16_t code = 0;
  for (int i = 0; i < 100 && code == 0; ++i) {
    code = code_of([&] { channels.write_text_line("03-07-2027"); });
  }
  EXPECT_EQ(code, 61);
  EXPECT_EQ(code_of([&] { channels.write_text_line("x"); }), 52) << "the channel is closed";
  EXPECT_FALSE(channels.output_open());
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  // The unfinished writer must be gone as well, or the host would still hold output that nobody
  // can commit.
  EXPECT_EQ(host.pending_writers(), 0);
}

// Unlike a full disk, a device error leaves the channel open. The 600 characters overflow the
// first block, which is lost, and later writes succeed because the failure is cleared. The close
// then raises nothing but must not commit, since the new file would lack its beginning; the old
// file stays.
TEST_F(ChannelsTest, OtherWriteFailureKeepsTheChannelButNeverCommitsALostBlock) {
  host.put("KORVALTO.DAT", "old\r\n");
  host.fail(Operation::write, "KORVALTO.DAT", HostAnswer::device_error);
  channels.open("KORVALTO.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { channels.write_text_line(std::string(600, 'x')); }), 57);
  host.clear_failures();
  EXPECT_TRUE(channels.output_open());
  channels.write_text_line("more");
  channels.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
  EXPECT_EQ(host.pending_writers(), 0);
}

// The line is 12 bytes, well below a block, so its first host write happens in the close. A
// failure of that write or of the commit raises its code, but the channel is closed all the same
// and the old file survives.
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
    writing.open("KORVALTO.DAT", FileMode::output);
    writing.write_text_line("03-07-2027");
    // The failure is set after the open and the write, so that the close is the first to meet it.
    failing.fail(c.operation, "KORVALTO.DAT", c.answer);
    EXPECT_EQ(code_of([&] { writing.close(); }), c.code);
    EXPECT_FALSE(writing.output_open());
    EXPECT_EQ(failing.bytes("KORVALTO.DAT"), "old\r\n");
    EXPECT_EQ(failing.pending_writers(), 0);
  }
}

// Closing everything must not swallow a failed commit. The month file did not exist before, so
// after the failure there is still none, and the channel is free.
TEST_F(ChannelsTest, CloseAllClosesTheChannelAndRaisesItsFailure) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", FileMode::input);
  channels.close_all();
  EXPECT_EQ(code_of([&] { channels.end_of_file(); }), 52);

  channels.open("KORVAYR.DAT", FileMode::output);
  channels.write_text_line("month");
  host.fail(Operation::commit, "KORVAYR.DAT", HostAnswer::disk_full);
  EXPECT_EQ(code_of([&] { channels.close_all(); }), 61);
  EXPECT_EQ(host.bytes("KORVAYR.DAT"), std::nullopt);
  EXPECT_FALSE(channels.output_open());
  channels.close_all();  // nothing open: nothing happens
}

// A failed read takes nothing from the file, whether it came from reading an item or from testing
// for the end. Once the failure is cleared, the first item can still be read in full.
TEST_F(ChannelsTest, ReadFailureLeavesTheChannelOpen) {
  host.put("KORVALTO.DAT", "03-07-2027\r\n");
  channels.open("KORVALTO.DAT", FileMode::input);
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::access_denied);
  EXPECT_EQ(code_of([&] { channels.read_text_item(); }), 75);
  host.clear_failures();
  host.fail(Operation::read, "KORVALTO.DAT", HostAnswer::sharing_violation);
  EXPECT_EQ(code_of([&] { channels.end_of_file(); }), 70);
  host.clear_failures();
  EXPECT_EQ(channels.read_text_item(), "03-07-2027");
}

// Destruction without a close drops the output instead of committing it, so a half-written file
// cannot replace the old one.
TEST_F(ChannelsTest, DestroyedWithoutCloseLeavesNothingPending) {
  host.put("KORVALTO.DAT", "old\r\n");
  {
    Channels abandoned(host);
    abandoned.open("KORVALTO.DAT", FileMode::output);
    abandoned.write_text_line("new");
  }
  EXPECT_EQ(host.pending_writers(), 0);
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "old\r\n");
}

}  // namespace
}  // namespace korvalto::files
