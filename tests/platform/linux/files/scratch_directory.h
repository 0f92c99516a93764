#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace korvalto::platform::linux_host {

// Files of the scratch directory, read and written byte for byte.
std::string read_file(const std::string& path);
void write_file(const std::string& path, const std::string& content);
// The names in `directory`, "." and ".." left out, in byte order.
std::vector<std::string> directory_names(const std::string& directory = ".");
// lstat() of `path`; all zero when it is not there.
struct stat status_of(const std::string& path);
mode_t mode_of(const std::string& path);

// Each test runs in a scratch directory of its own, made the current directory.
class ScratchDirectoryTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs `body` where permission bits count: as it is for an ordinary user; for root, in a
  // child that gives root up for the user nobody. The child reports its own failures.
  void as_ordinary_user(const std::function<void()>& body);

  std::string scratch_;
  std::filesystem::path old_directory_;
};

}  // namespace korvalto::platform::linux_host
