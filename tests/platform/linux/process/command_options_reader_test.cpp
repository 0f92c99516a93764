#include "platform/linux/process/command_options_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

namespace korvalto::platform::linux_host {
namespace {

// A table with what the diary's lacks: names that share a start, one a start of another, a
// short name alone and a long name alone.
constexpr OptionName names[] = {
    {'a', "again"}, {'\0', "all"}, {'t', "trend"}, {'\0', "trends"}, {'q', ""},
};

struct ReaderCase {
  std::vector<std::string> arguments;
  OptionsRead read;
};

void PrintTo(const ReaderCase& c, std::ostream* out) {
  *out << "{";
  for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
  *out << " }";
}

class ReadOptions : public ::testing::TestWithParam<ReaderCase> {};

TEST_P(ReadOptions, FindsEachOptionInOrderUpToTheFirstRefused) {
  std::vector<std::string> arguments = GetParam().arguments;
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  const std::vector<char*> given = pointers;
  EXPECT_EQ(read_options(pointers, names), GetParam().read);
  // The caller's arguments stay as they were, though the C library reorders what it reads.
  EXPECT_EQ(pointers, given);
  EXPECT_EQ(arguments, GetParam().arguments);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptions,
    ::testing::Values(
        ReaderCase{{}, {}}, ReaderCase{{"word", "-"}, {}},
        ReaderCase{{"-a", "word", "--all", "-q"}, {{0, 1, 4}, {}}},
        ReaderCase{{"-qat"}, {{4, 0, 2}, {}}},
        // "--a" could be either: refused. "--ag" and "--al" are not.
        ReaderCase{{"--a"}, {{}, "--a"}}, ReaderCase{{"--ag", "--al"}, {{0, 1}, {}}},
        // A whole name wins over the longer one it starts; its start alone is ambiguous.
        ReaderCase{{"--trend", "--trends", "--trends"}, {{2, 3, 3}, {}}},
        ReaderCase{{"--tr"}, {{}, "--tr"}},
        // A short name has no long form and the other way round.
        ReaderCase{{"--q"}, {{}, "--q"}}, ReaderCase{{"-l"}, {{}, "-l"}},
        // Reading stops at the first refused option.
        ReaderCase{{"-a", "-tz", "-q"}, {{0, 2}, "-z"}},
        ReaderCase{{"--all=yes", "-a"}, {{}, "--all=yes"}},
        ReaderCase{{"-a", "--", "-t"}, {{0}, {}}}));

}  // namespace
}  // namespace korvalto::platform::linux_host
