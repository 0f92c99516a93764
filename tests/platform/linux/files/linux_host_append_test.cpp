/*
 * Exercises appending to real files in a scratch directory: creation, growth in place, symbolic
 * links and refusals. An append is complete in one call, with no separate open or commit, so the
 * tests read the file back straight afterwards. Refusals arrive as HostError, which the fixture
 * turns into a value to compare.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <span>
#include <string>
#include <vector>

#include "platform/linux/files/linux_host_files.h"
#include "platform/linux/files/scratch_directory.h"

namespace korvalto::platform::linux_host {
namespace {

class LinuxHostAppendTest : public ScratchDirectoryTest {
 protected:
  void append(const std::string& name, const std::string& bytes) {
    host.append(name, std::as_bytes(std::span(bytes.data(), bytes.size())));
  }
  // The answer of an append that is refused, or nothing.
  std::optional<HostAnswer> refusal(const std::string& name) {
    // Only HostError is turned into an answer; another exception fails the test. An append that
    // succeeds gives nullopt, which equals no answer, so the comparison fails.
    try {
      append(name, "2027-03-07,180\r\n");
    } catch (const HostError& error) {
      return error.answer();
    }
    return std::nullopt;
  }

  LinuxHostFiles host;
};

TEST_F(LinuxHostAppendTest, AMissingFileIsCreatedWithTheBytes) {
  // The umask belongs to the whole process, so it is fixed for this one append and then put back.
  // A new file asked for with 0666 ends up as 0644.
  const mode_t old_mask = ::umask(022);
  append("KORVALTO.CSV", "date,weight\r\n2027-03-07,180\r\n");
  ::umask(old_mask);
  EXPECT_EQ(read_file("KORVALTO.CSV"), "date,weight\r\n2027-03-07,180\r\n");
  EXPECT_EQ(mode_of("KORVALTO.CSV") & 07777, 0644u);
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.CSV"});
}

TEST_F(LinuxHostAppendTest, TheBytesGoAtTheEndOfTheFileFoundWithoutRegardToCase) {
  write_file("korvalto.csv", "date,weight\r\n2027-03-06,181\r\n");
  ASSERT_EQ(::chmod("korvalto.csv", 0640), 0);
  // Noted before the appends: a rewritten copy put in the file's place would have another inode.
  const ino_t inode = status_of("korvalto.csv").st_ino;
  append("KORVALTO.CSV", "2027-03-07,180\r\n");
  append("KORVALTO.CSV", "2027-03-08,179.5\r\n");
  EXPECT_EQ(read_file("korvalto.csv"),
            "date,weight\r\n2027-03-06,181\r\n2027-03-07,180\r\n2027-03-08,179.5\r\n");
  // The same file, its name and its permissions as they were.
  EXPECT_EQ(status_of("korvalto.csv").st_ino, inode);
  EXPECT_EQ(mode_of("korvalto.csv") & 07777, 0640u);
  EXPECT_EQ(directory_names(), std::vector<std::string>{"korvalto.csv"});
}

TEST_F(LinuxHostAppendTest, ASymbolicLinkIsFollowedAndStaysALink) {
  ASSERT_EQ(::mkdir("data", 0777), 0);
  write_file("data/journal.csv", "date,weight\r\n");
  ASSERT_EQ(::symlink("data/journal.csv", "KORVALTO.CSV"), 0);
  append("KORVALTO.CSV", "2027-03-07,180\r\n");
  EXPECT_EQ(read_file("data/journal.csv"), "date,weight\r\n2027-03-07,180\r\n");
  // Holds only if the status is that of the link itself, not of the file it leads to.
  EXPECT_TRUE(S_ISLNK(status_of("KORVALTO.CSV").st_mode));
}

TEST_F(LinuxHostAppendTest, AReadOnlyFileADirectoryAndAMissingDirectoryAreRefused) {
  write_file("KORVALTO.CSV", "date,weight\r\n");
  ASSERT_EQ(::chmod("KORVALTO.CSV", 0444), 0);
  // The kernel lets root write in spite of the mode bits, so for root the refusal cannot come from
  // the open alone.
  EXPECT_EQ(refusal("KORVALTO.CSV"), HostAnswer::access_denied);  // for root as well
  EXPECT_EQ(read_file("KORVALTO.CSV"), "date,weight\r\n");
  ASSERT_EQ(::mkdir("JOURNAL.CSV", 0777), 0);
  EXPECT_EQ(refusal("JOURNAL.CSV"), HostAnswer::access_denied);
  EXPECT_EQ(refusal("NODIR/KORVALTO.CSV"), HostAnswer::path_not_found);
}

TEST_F(LinuxHostAppendTest, ADirectoryThatTakesNoNewFileRefusesTheFirstAppend) {
  // Root could create files in a directory of mode 0555, so the refusal shows only for an ordinary
  // user.
  as_ordinary_user([] {
    ASSERT_EQ(::mkdir("closed", 0777), 0);
    write_file("closed/KORVALTO.CSV", "date,weight\r\n");
    ASSERT_EQ(::chmod("closed", 0555), 0);
    LinuxHostFiles files;
    const std::string line = "2027-03-07,180\r\n";
    // Creating a name needs write permission on the directory; adding to an existing file needs it
    // only on that file, so the next append succeeds.
    EXPECT_THROW(files.append("closed/NEW.CSV", std::as_bytes(std::span(line.data(), line.size()))),
                 HostError);
    // An existing file needs no new entry.
    files.append("closed/KORVALTO.CSV", std::as_bytes(std::span(line.data(), line.size())));
    EXPECT_EQ(read_file("closed/KORVALTO.CSV"), "date,weight\r\n2027-03-07,180\r\n");
    ::chmod("closed", 0777);
  });
}

}  // namespace
}  // namespace korvalto::platform::linux_host
