/*
 * Checks who owns the descriptor behind a DirectoryStream, what the stream lists, and what errno
 * holds at its end or after a failed open. Closing is tested from outside: a test notes the
 * descriptor's number while the stream is open, lets the stream go, then asks the kernel about
 * that number. The listing tests drain a stream into a sorted vector. They open "." and expect
 * only the files they wrote, so they rely on the fixture for an empty working directory.
 */
#include "platform/linux/files/directory_stream.h"

#include <fcntl.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <functional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "platform/linux/files/scratch_directory.h"

namespace korvalto::platform::linux_host {
namespace {

using DirectoryStreamTest = ScratchDirectoryTest;

// F_GETFD only reads the descriptor's flags, so asking changes nothing. The kernel reuses freed
// numbers, so ask before anything else opens a descriptor.
bool is_open_descriptor(int fd) {
  return ::fcntl(fd, F_GETFD) != -1;
}

// Every entry the stream gives, and errno once it gives none.
std::pair<std::vector<std::string>, int> every_entry(DirectoryStream& listing) {
  std::vector<std::string> names;
  errno = EIO;  // the stream says what errno is at its end, whatever it was before
  while (const dirent* entry = listing.next()) names.emplace_back(entry->d_name);
  // Taken before the sort and the return, since later library calls may change errno.
  const int end = errno;
  // Directory order is unspecified. Sorting compares bytes, so "KORVALTO.DAT" comes before
  // "korvalt2.dat".
  std::sort(names.begin(), names.end());
  return {names, end};
}

// However its holder lets it go, the stream is closed, once: a stream moved on is closed by
// the holder it went to, and not by the one it left.
TEST_F(DirectoryStreamTest, IsClosedHoweverItsHolderLetsItGo) {
  const struct {
    const char* how;
    std::function<void(DirectoryStream&&)> let_go;
  } endings[] = {
      {"the holder's end",
       [](DirectoryStream&& listing) { const DirectoryStream holder(std::move(listing)); }},
      {"an exception out of the holder's scope",
       [](DirectoryStream&& listing) {
         // Caught here so that the stack surely unwinds and the holder's destructor runs.
         try {
           const DirectoryStream holder(std::move(listing));
           throw std::runtime_error("a device error while listing");
         } catch (const std::runtime_error&) {
         }
       }},
      {"the end of the holder it was moved on to",
       [](DirectoryStream&& listing) {
         DirectoryStream first(std::move(listing));
         const DirectoryStream second(std::move(first));
         EXPECT_FALSE(first.is_open());
       }},
      {"another stream moved over it",
       [](DirectoryStream&& listing) {
         DirectoryStream holder(std::move(listing));
         holder = DirectoryStream();
         EXPECT_FALSE(holder.is_open());
       }},
      {"reset",
       [](DirectoryStream&& listing) {
         // The parameter is a reference, so this resets the test's own stream in place.
         listing.reset();
         EXPECT_FALSE(listing.is_open());
       }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    DirectoryStream listing(".");
    ASSERT_TRUE(listing.is_open());
    // Noted now, because the stream may hold nothing after let_go.
    const int fd = listing.fd();
    ending.let_go(std::move(listing));
    EXPECT_FALSE(is_open_descriptor(fd));
  }
}

TEST_F(DirectoryStreamTest, AMoveHandsItOnAndTheOldHolderClosesNothing) {
  DirectoryStream kept;
  int fd = -1;
  {
    DirectoryStream first(".");
    ASSERT_TRUE(first.is_open());
    fd = first.fd();
    kept = std::move(first);
    EXPECT_FALSE(first.is_open());
    first.reset();  // holds nothing: closes nothing
  }
  ASSERT_TRUE(kept.is_open());
  EXPECT_EQ(kept.fd(), fd);
  EXPECT_TRUE(is_open_descriptor(fd));
  write_file("KORVALTO.DAT", "");
  EXPECT_EQ(every_entry(kept).first, (std::vector<std::string>{".", "..", "KORVALTO.DAT"}));
}

TEST_F(DirectoryStreamTest, GivesEveryEntryThenEndsWithErrnoZero) {
  write_file("KORVALTO.DAT", "");
  write_file("korvalt2.dat", "");
  DirectoryStream listing(".");
  ASSERT_TRUE(listing.is_open());
  EXPECT_EQ(every_entry(listing), (std::pair<std::vector<std::string>, int>{
                                      {".", "..", "KORVALTO.DAT", "korvalt2.dat"}, 0}));
}

TEST_F(DirectoryStreamTest, ADirectoryThatCannotBeOpenedHoldsNothingAndErrnoSaysWhy) {
  DirectoryStream missing("MISSING");
  // Read straight after the constructor, before another call can change errno.
  EXPECT_EQ(errno, ENOENT);
  EXPECT_FALSE(missing.is_open());
  write_file("KORVALTO.DAT", "");
  DirectoryStream file("KORVALTO.DAT");
  EXPECT_EQ(errno, ENOTDIR);
  EXPECT_FALSE(file.is_open());
}

}  // namespace
}  // namespace korvalto::platform::linux_host
