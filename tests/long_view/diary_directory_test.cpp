#include "long_view/diary_directory.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalto::long_view {
namespace {

// The line names the directory as KORVALTO_DIR gives it, its bytes made safe for a terminal,
// says where it comes from, and why it cannot be entered.
TEST(UnusableDirectoryText, NamesTheDirectoryItsVariableAndTheReason) {
  const struct {
    std::string named;
    std::string shown;
  } cases[] = {
      {"/home/pat/diray", "/home/pat/diray"},
      {"../diary", "../diary"},
      {"/srv/d\xc3\xa4gbok", "/srv/d\xc3\xa4gbok"},
      {"/tmp/\x1b]0;owned\x07\xc2\x9b"
       "2J",
       "/tmp/?]0;owned??2J"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    EXPECT_EQ(unusable_directory_text(c.named, "No such file or directory"),
              "korvalto: cannot enter the diary's directory " + c.shown +
                  " (from KORVALTO_DIR): No such file or directory\n");
  }
}

}  // namespace
}  // namespace korvalto::long_view
