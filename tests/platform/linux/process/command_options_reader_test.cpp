#include "platform/linux/process/command_options_reader.h"

#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace korvalto::platform {

// Found beside OptionsRead, for the failures' messages.
void PrintTo(const OptionsRead& read, std::ostream* out) {
  for (const FoundOption& found : read.found) {
    *out << found.index << " '" << found.written << "'";
    if (found.argument) *out << " with '" << *found.argument << "'";
    *out << " ";
  }
  if (read.refused) *out << "refused '" << *read.refused << "'";
  if (read.argument_missing) *out << " without its argument";
}

namespace linux_host {
namespace {

// A table with what the diary's lacks: names that share a start, one a start of another, a
// short name alone and a long name alone, and a short name for an option with an argument.
constexpr OptionName names[] = {
    {'a', "again"}, {'\0', "all"}, {'t', "trend"}, {'\0', "trends"}, {'q', ""}, {'f', "file", true},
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

// Each option found with its place in `names` and as written.
OptionsRead found(std::vector<FoundOption> options) {
  return {std::move(options), {}};
}
OptionsRead refused_after(std::vector<FoundOption> options, const std::string& refused) {
  return {std::move(options), refused};
}
OptionsRead without_its_argument(std::vector<FoundOption> options, const std::string& refused) {
  return {std::move(options), refused, true};
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadOptions,
    ::testing::Values(
        ReaderCase{{}, {}}, ReaderCase{{"word", "-"}, {}},
        ReaderCase{{"-a", "word", "--all", "-q"}, found({{0, "-a"}, {1, "--all"}, {4, "-q"}})},
        ReaderCase{{"-qat"}, found({{4, "-q"}, {0, "-a"}, {2, "-t"}})},
        // "--a" could be either: refused. "--ag" and "--al" are not, and stay as written.
        ReaderCase{{"--a"}, refused_after({}, "--a")},
        ReaderCase{{"--ag", "word", "--al"}, found({{0, "--ag"}, {1, "--al"}})},
        // A whole name wins over the longer one it starts; its start alone is ambiguous.
        ReaderCase{{"--trend", "--trends", "--trends"},
                   found({{2, "--trend"}, {3, "--trends"}, {3, "--trends"}})},
        ReaderCase{{"--tr"}, refused_after({}, "--tr")},
        // A short name has no long form and the other way round.
        ReaderCase{{"--q"}, refused_after({}, "--q")}, ReaderCase{{"-l"}, refused_after({}, "-l")},
        // Reading stops at the first refused option.
        ReaderCase{{"-a", "-tz", "-q"}, refused_after({{0, "-a"}, {2, "-t"}}, "-z")},
        ReaderCase{{"--all=yes", "-a"}, refused_after({}, "--all=yes")},
        ReaderCase{{"w", "--ag", "x", "--trend", "-l"},
                   refused_after({{0, "--ag"}, {2, "--trend"}}, "-l")},
        ReaderCase{{"-a", "--", "-t"}, found({{0, "-a"}})},
        // An option's argument, given after it or in it, as written and on its own; the next
        // argument is the option's whatever it looks like, and may be empty.
        ReaderCase{{"--file", "a.csv"}, found({{5, "--file a.csv", "a.csv"}})},
        ReaderCase{{"--file=a.csv"}, found({{5, "--file=a.csv", "a.csv"}})},
        ReaderCase{{"--fi", "a b"}, found({{5, "--fi a b", "a b"}})},
        ReaderCase{{"-fa.csv"}, found({{5, "-fa.csv", "a.csv"}})},
        ReaderCase{{"-qf", "x"}, found({{4, "-q"}, {5, "-f x", "x"}})},
        ReaderCase{{"word", "--file", "x", "--all"}, found({{5, "--file x", "x"}, {1, "--all"}})},
        ReaderCase{{"--file", "--all"}, found({{5, "--file --all", "--all"}})},
        ReaderCase{{"--file="}, found({{5, "--file=", ""}})},
        // Without its argument it is refused as written; an argument to another stays refused.
        ReaderCase{{"--file"}, without_its_argument({}, "--file")},
        ReaderCase{{"-a", "--fil"}, without_its_argument({{0, "-a"}}, "--fil")},
        ReaderCase{{"-t", "-f"}, without_its_argument({{2, "-t"}}, "-f")},
        ReaderCase{{"--all=x", "--file"}, refused_after({}, "--all=x")}));

}  // namespace
}  // namespace linux_host
}  // namespace korvalto::platform
