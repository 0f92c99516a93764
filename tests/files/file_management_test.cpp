/*
 * Exercises deletion and copying to a new name against a host kept in memory, mostly by the
 * numeric code raised and by the names and bytes left behind. FileManagement works on the same
 * host as a Channel, so a file opened through the channel is seen as open when it is deleted or
 * copied. Host failures are planted with host.fail before a call and cleared where a later check
 * must not meet them. After a refused call the tests mostly compare the files too, since a right
 * code with a changed file would still be wrong.
 */
#include "files/file_management.h"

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
using Names = std::vector<std::string>;

using testing::code_of;

// gtest builds a new fixture for each test, so planted failures and open files do not reach the
// next one. The member order matters: host has to exist before channel and management are
// constructed from it.
class FileManagementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    host.put("KORVALTO.DAT", "history\r\n");
    host.put("KORVALT2.DAT", "backup\r\n");
    host.put("KORVALTO.CFG", "Jan\r\n");
  }

  MemoryHostFiles host;
  Channel channel{host};
  FileManagement management{host, channel};
};

TEST_F(FileManagementTest, DeletesByNameWithoutRegardToCase) {
  management.delete_file("korvalt2.dat");
  EXPECT_EQ(host.names(), (Names{"KORVALTO.CFG", "KORVALTO.DAT"}));
}

TEST_F(FileManagementTest, DeleteOfAMissingFileRaises53AndChangesNothing) {
  management.delete_file("KORVALT2.DAT");
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 53);
  EXPECT_EQ(host.names(), (Names{"KORVALTO.CFG", "KORVALTO.DAT"}));
}

TEST_F(FileManagementTest, DeleteOfAReadOnlyFileRaises75AndKeepsIt) {
  host.make_read_only("KORVALT2.DAT");
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 75);
  EXPECT_EQ(host.bytes("KORVALT2.DAT"), "backup\r\n");
}

// The name's directory is searched for it, and the file of the name goes, wherever it is.
TEST_F(FileManagementTest, DeletesTheFileOfTheNameInItsDirectory) {
  // The same file name now exists in two directories. Only the one under SUB may go, so the list
  // expected below still holds the plain KORVALTO.DAT.
  host.put("SUB/KORVALTO.DAT", "x");
  management.delete_file("sub/korvalto.dat");
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
}

TEST_F(FileManagementTest, DeleteOfAnOpenFileRaises55AndDeletesNothing) {
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { management.delete_file("korvalto.dat"); }), 55);
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
}

TEST_F(FileManagementTest, DeleteRaisesItsCodes) {
  host.fail(Operation::match, "NODIR/KORVALT2.DAT", HostAnswer::path_not_found);
  EXPECT_EQ(code_of([&] { management.delete_file("nodir/korvalt2.dat"); }), 53);
  // A search that finds nothing is 53; a failing device or medium says so.
  const struct {
    HostAnswer answer;
    std::uint16_t code;
  } searches[] = {{HostAnswer::file_not_found, 53},  {HostAnswer::access_denied, 53},
                  {HostAnswer::other, 53},           {HostAnswer::device_error, 57},
                  {HostAnswer::write_protected, 70}, {HostAnswer::sharing_violation, 70}};
  for (const auto& c : searches) {
    // Without this the failure of the row before would still be planted when the next row runs.
    host.clear_failures();
    host.fail(Operation::match, "KORVALT2.DAT", c.answer);
    EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), c.code);
  }
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
  host.clear_failures();
  // No failure is planted at this point, so the 64 comes from the name itself. It covers a
  // character that is refused, a wildcard and an empty name.
  EXPECT_EQ(code_of([&] { management.delete_file("KOR<VALTO.DAT"); }), 64);
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT?.DAT"); }), 64);  // no pattern
  EXPECT_EQ(code_of([&] { management.delete_file(""); }), 64);
  // Here the search succeeds and the removal is what fails, so the second step's codes are tested:
  // 70 for a sharing violation, 53 for an answer with no code of its own. The two failures are for
  // different names, so nothing needs clearing between them.
  host.fail(Operation::remove, "KORVALT2.DAT", HostAnswer::sharing_violation);
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 70);
  host.fail(Operation::remove, "KORVALTO.CFG", HostAnswer::other);
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALTO.CFG"); }), 53);
}

TEST_F(FileManagementTest, CopiesTheHistoryToTheBackupAndKeepsTheHistory) {
  // The backup has to go first: a copy to a name that exists raises 58, as the table of names in
  // CopyToNewNameRaisesItsCodes shows.
  management.delete_file("KORVALT2.DAT");
  management.copy_to_new_name("KORVALTO.DAT", "korvalt2.dat");
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
  EXPECT_EQ(host.bytes("KORVALT2.DAT"), "history\r\n");
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "history\r\n");
  // Two names of one file: open under one, it is open under the other.
  EXPECT_EQ(host.identify("KORVALT2.DAT"), host.identify("KORVALTO.DAT"));
  channel.open("KORVALTO.DAT", FileMode::input);
  // The file open is KORVALTO.DAT, yet deleting KORVALT2.DAT is refused, because both names
  // identify one file.
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 55);
  channel.close();

  // The rewrite puts a new file in the history's place; the backup keeps the old one.
  channel.open("KORVALTO.DAT", FileMode::output);
  channel.write_text_line("today");
  channel.close();
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "today\r\n");
  EXPECT_EQ(host.bytes("KORVALT2.DAT"), "history\r\n");
  EXPECT_NE(host.identify("KORVALT2.DAT"), host.identify("KORVALTO.DAT"));
}

// The copy's codes, as a hard link and where the host copies the bytes: that copy creates and
// writes a file, and another device makes a copy of the bytes, not an error.
TEST_F(FileManagementTest, CopyToNewNameRaisesItsCodes) {
  const struct {
    HostAnswer answer;
    std::uint16_t code;
  } answers[] = {
      {HostAnswer::file_not_found, 53},     {HostAnswer::path_not_found, 76},
      {HostAnswer::access_denied, 58},      {HostAnswer::write_protected, 70},
      {HostAnswer::sharing_violation, 70},  {HostAnswer::device_error, 57},
      {HostAnswer::no_directory_entry, 67}, {HostAnswer::disk_full, 61},
      {HostAnswer::not_same_device, 75},    {HostAnswer::other, 75},
  };
  for (const auto& c : answers) {
    host.clear_failures();
    // KORVALTO.DAT exists and NEW.DAT does not, so even 53 and 58 can only come from the planted
    // answer and not from the files present.
    host.fail(Operation::copy_to_new_name, "KORVALTO.DAT", c.answer);
    EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", "NEW.DAT"); }), c.code);
  }
  host.clear_failures();
  const struct {
    const char* old_name;
    const char* new_name;
    std::uint16_t code;
  } names[] = {
      {"MISSING.DAT", "NEW.DAT", 53},   {"KORVALTO.DAT", "korvalt2.dat", 58},
      {"KORVALTO.DAT", "NEW?.DAT", 64}, {"KORVALT*.DAT", "NEW.DAT", 64},
      {"KORVALTO.DAT", "A|B", 64},      {"", "NEW.DAT", 64},
      {"KORVALTO.DAT", "", 64},
  };
  // With the failures cleared, these codes come from the names and the files present. A missing
  // source gives 53 and a target that exists gives 58, even in lower case. Refused characters,
  // wildcards and empty names give 64 on either side.
  for (const auto& c : names) {
    EXPECT_EQ(code_of([&] { management.copy_to_new_name(c.old_name, c.new_name); }), c.code)
        << c.old_name << " to " << c.new_name;
  }
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "history\r\n");
  EXPECT_EQ(host.bytes("KORVALT2.DAT"), "backup\r\n");
}

// Either name open raises 55 before the host is asked: the host's own answer never comes.
TEST_F(FileManagementTest, CopyRefusesOpenFilesBeforeAskingTheHost) {
  management.delete_file("KORVALT2.DAT");
  // This failure stays planted for the whole test. If the host were asked too early, the first two
  // copies would raise 57 instead of 55.
  host.fail(Operation::copy_to_new_name, "KORVALTO.DAT", HostAnswer::device_error);
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("korvalto.dat", "KORVALT2.DAT"); }), 55);
  channel.close();
  channel.open("KORVALT2.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", "korvalt2.dat"); }), 55);
  channel.close();
  // Both names are closed now, so the copy gets as far as the host and the planted device error
  // shows as 57.
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", "KORVALT3.DAT"); }), 57);
  // KORVALT2.DAT is back because it was opened for output and closed above. KORVALT3.DAT is
  // missing because its copy failed.
  EXPECT_EQ(host.names(), (Names{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.DAT"}));
  EXPECT_EQ(host.bytes("KORVALTO.DAT"), "history\r\n");
}

}  // namespace
}  // namespace korvalto::files
