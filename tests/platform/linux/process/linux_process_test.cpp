#include "platform/linux/process/linux_process.h"

#include <gtest/gtest.h>
#include <unistd.h>

namespace korvalto::platform::linux_host {
namespace {

// Standard output here is no terminal (ctest collects it): a report is 80 columns wide.
TEST(LinuxProcessOutput, WithoutATerminalStandardOutputIs80ColumnsWide) {
  if (::isatty(STDOUT_FILENO)) GTEST_SKIP() << "standard output is a terminal";
  EXPECT_EQ(LinuxProcess().standard_output_columns(), 80);
}

}  // namespace
}  // namespace korvalto::platform::linux_host
