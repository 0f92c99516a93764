/*
 * Gives each test an empty directory of its own as the current one, so that tests can use bare
 * file names. SetUp must succeed in entering it before a test writes anything, and TearDown goes
 * back before deleting it. The free functions read, write and list files there without reporting
 * errors: a missing file reads as empty.
 */
#include "platform/linux/files/scratch_directory.h"

#include <dirent.h>
#include <grp.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <sstream>

namespace korvalto::platform::linux_host {

std::string read_file(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

void write_file(const std::string& path, const std::string& content) {
  std::ofstream(path, std::ios::binary) << content;
}

std::vector<std::string> directory_names(const std::string& directory) {
  std::vector<std::string> names;
  DIR* listing = ::opendir(directory.c_str());
  if (listing == nullptr) return names;
  while (const dirent* entry = ::readdir(listing)) {
    const std::string name = entry->d_name;
    if (name != "." && name != "..") names.push_back(name);
  }
  ::closedir(listing);
  // readdir gives no fixed order; sorting by byte value puts ".K" before "K" before "k", so tests
  // can compare whole lists.
  std::sort(names.begin(), names.end());
  return names;
}

struct stat status_of(const std::string& path) {
  // Zeroed first, so a path that lstat cannot find yields mode 0; a link is described itself, not
  // its target.
  struct stat status {};
  ::lstat(path.c_str(), &status);
  return status;
}

mode_t mode_of(const std::string& path) {
  return status_of(path).st_mode;
}

void ScratchDirectoryTest::SetUp() {
  char scratch_template[] = "/tmp/korvalto-files-XXXXXX";
  ASSERT_NE(::mkdtemp(scratch_template), nullptr);
  scratch_ = scratch_template;
  old_directory_ = std::filesystem::current_path();
  ASSERT_EQ(::chdir(scratch_.c_str()), 0);
}

void ScratchDirectoryTest::TearDown() {
  std::filesystem::current_path(old_directory_);
  // A test may have left the directory at 0555, which would stop an ordinary user from removing
  // its entries.
  std::filesystem::permissions(scratch_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add);
  std::filesystem::remove_all(scratch_);
}

void ScratchDirectoryTest::as_ordinary_user(const std::function<void()>& body) {
  // Root bypasses permission bits, so only root needs the child.
  if (::geteuid() != 0) return body();
  const pid_t child = ::fork();
  if (child == 0) {
    constexpr uid_t nobody = 65534;
    // setuid comes last, since the calls before it need root's privileges.
    if (::chown(scratch_.c_str(), nobody, nobody) != 0 || ::setgroups(0, nullptr) != 0 ||
        ::setgid(nobody) != 0 || ::setuid(nobody) != 0) {
      ::_exit(2);
    }
    // Failures recorded in the child's memory reach the parent only as exit status 1.
    body();
    ::_exit(::testing::Test::HasFailure() ? 1 : 0);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the run as nobody failed";
}

}  // namespace korvalto::platform::linux_host
