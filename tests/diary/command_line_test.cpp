#include "diary/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/process/command_options_reader.h"

namespace korvalto::diary {
namespace {

struct ArgumentsCase {
  std::vector<std::string> arguments;
  Request request;
  std::string bad_option;
};

void PrintTo(const ArgumentsCase& c, std::ostream* out) {
  *out << "{";
  for (const std::string& argument : c.arguments) *out << " '" << argument << "'";
  *out << " }";
}

// The diary's command line as the program reads it, through the C library's option reader.
CommandLine command_line(std::vector<std::string> arguments) {
  std::vector<char*> pointers;
  for (std::string& argument : arguments) pointers.push_back(argument.data());
  return read_command_line(platform::linux_host::read_options(pointers, option_names()));
}

class ReadCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadCommandLine, ReadsTheOptionsAsGnuToolsDo) {
  const ArgumentsCase& c = GetParam();
  const CommandLine read = command_line(c.arguments);
  EXPECT_EQ(read.request, c.request);
  EXPECT_EQ(read.bad_option, c.bad_option);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLine,
    ::testing::Values(
        ArgumentsCase{{}, Request::diary, ""},
        ArgumentsCase{{"today", "and", "tomorrow"}, Request::diary, ""},
        ArgumentsCase{{"-h"}, Request::help, ""}, ArgumentsCase{{"--help"}, Request::help, ""},
        ArgumentsCase{{"-V"}, Request::version, ""},
        ArgumentsCase{{"--version"}, Request::version, ""},
        ArgumentsCase{{"word", "--version"}, Request::version, ""},
        // The first option decides; what follows it is not looked at.
        ArgumentsCase{{"--help", "--bogus"}, Request::help, ""},
        ArgumentsCase{{"--bogus", "--help"}, Request::bad_option, "--bogus"},
        ArgumentsCase{{"-v"}, Request::bad_option, "-v"},
        ArgumentsCase{{"--Help"}, Request::bad_option, "--Help"},
        // Short options grouped; a refused one is named alone.
        ArgumentsCase{{"-hV"}, Request::help, ""}, ArgumentsCase{{"-Vh"}, Request::version, ""},
        ArgumentsCase{{"-hx"}, Request::help, ""},
        ArgumentsCase{{"-xh"}, Request::bad_option, "-x"},
        ArgumentsCase{{"-Zo\xc3\xab"}, Request::bad_option, "-Z"},
        ArgumentsCase{{"-\xc3\xab"}, Request::bad_option, "-\xc3"},
        // A long option shortened to any start that no other option shares.
        ArgumentsCase{{"--he"}, Request::help, ""}, ArgumentsCase{{"--h"}, Request::help, ""},
        ArgumentsCase{{"--vers"}, Request::version, ""}, ArgumentsCase{{"--t"}, Request::trend, ""},
        ArgumentsCase{{"--cs"}, Request::csv, ""},
        ArgumentsCase{{"--helps"}, Request::bad_option, "--helps"},
        ArgumentsCase{{"--trends"}, Request::bad_option, "--trends"},
        // No option takes an argument.
        ArgumentsCase{{"--help=all"}, Request::bad_option, "--help=all"},
        ArgumentsCase{{"--he=all"}, Request::bad_option, "--he=all"},
        ArgumentsCase{{"--trend=90"}, Request::bad_option, "--trend=90"},
        ArgumentsCase{{"--trend"}, Request::trend, ""}, ArgumentsCase{{"--csv"}, Request::csv, ""},
        ArgumentsCase{{"word", "--csv", "--trend"}, Request::csv, ""},
        ArgumentsCase{{"--again"}, Request::again, ""}, ArgumentsCase{{"--ag"}, Request::again, ""},
        ArgumentsCase{{"word", "--again", "--help"}, Request::again, ""},
        ArgumentsCase{{"--again=1"}, Request::bad_option, "--again=1"},
        // A lone "-" is a word; "---" is the long option "-".
        ArgumentsCase{{"-"}, Request::diary, ""}, ArgumentsCase{{"-", "-V"}, Request::version, ""},
        ArgumentsCase{{"---"}, Request::bad_option, "---"},
        // "--" ends the options: what follows is a word, however it starts.
        ArgumentsCase{{"--"}, Request::diary, ""},
        ArgumentsCase{{"--", "--help", "-x"}, Request::diary, ""},
        ArgumentsCase{{"word", "--", "-x"}, Request::diary, ""},
        ArgumentsCase{{"-V", "--"}, Request::version, ""}));

// POSIXLY_CORRECT asks for the options before the first word only, as every GNU tool does.
TEST(ReadCommandLineUnderPosixlyCorrect, StopsAtTheFirstWord) {
  ASSERT_EQ(::setenv("POSIXLY_CORRECT", "1", 1), 0);
  const CommandLine after_a_word = command_line({"word", "--help"});
  const CommandLine before_a_word = command_line({"-V", "word", "--bogus"});
  ::unsetenv("POSIXLY_CORRECT");
  EXPECT_EQ(after_a_word.request, Request::diary);
  EXPECT_EQ(before_a_word.request, Request::version);
  // Without it the options after a word count again.
  EXPECT_EQ(command_line({"word", "--help"}).request, Request::help);
}

TEST(CommandLineTexts, TheHelpNamesBothOptionsAndTheManualPage) {
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: korvalto [OPTION]\n"));
  EXPECT_NE(help.find("  -h, --help "), std::string::npos);
  EXPECT_NE(help.find("  -V, --version "), std::string::npos);
  EXPECT_NE(help.find("      --trend "), std::string::npos);
  EXPECT_NE(help.find("      --csv "), std::string::npos);
  EXPECT_NE(help.find("      --again "), std::string::npos);
  // When the goal gets its date.
  EXPECT_NE(help.find("first and last weigh-ins are 14 days\n"), std::string::npos);
  EXPECT_NE(help.find("korvalto(1)"), std::string::npos);
  EXPECT_TRUE(help.ends_with(".\n"));
  // Plain ASCII lines that fit an 80-column terminal.
  std::size_t line_start = 0;
  for (std::size_t i = 0; i < help.size(); ++i) {
    const auto byte = static_cast<unsigned char>(help[i]);
    ASSERT_TRUE(byte == '\n' || (byte >= 0x20 && byte < 0x7F)) << i;
    if (byte == '\n') {
      EXPECT_LE(i - line_start, 79u) << help.substr(line_start, i - line_start);
      line_start = i + 1;
    }
  }
}

TEST(CommandLineTexts, TheVersionIsOneLine) {
  EXPECT_EQ(version_text("0.1"), "korvalto 0.1\n");
}

TEST(CommandLineTexts, ABadOptionIsNamedOnOneLineThatPointsAtHelp) {
  const struct {
    std::string option;
    std::string shown;
  } cases[] = {
      {"-x", "-x"},
      {"--colour=on", "--colour=on"},
      {"-Zo\xc3\xab", "-Zo\xc3\xab"},  // UTF-8 stays
      {"-\xe2\x99\xaa\xf0\x9f\x98\x80", "-\xe2\x99\xaa\xf0\x9f\x98\x80"},
      // Nothing that a terminal could take as a control: ESC c resets it, OSC sets the
      // title, a line feed would make a second line, DEL, C1 CSI raw and as UTF-8.
      {"-\x1b"
       "c",
       "-?c"},
      {"-\x1b]0;owned\x07", "-?]0;owned?"},
      {"-a\nb\rc\td", "-a?b?c?d"},
      {"-\x7f", "-?"},
      {"-\x9b"
       "2J",
       "-?2J"},
      {"-\xc2\x9b"
       "2J",
       "-?2J"},
      // Bytes that are not a well-formed character: a stray continuation, an overlong form,
      // a surrogate, a cut sequence.
      {"-\x80", "-?"},
      {"-\xc0\xaf", "-??"},
      {"-\xed\xa0\x80", "-???"},
      {"-\xe2\x99", "-??"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.option);
    EXPECT_EQ(bad_option_text(c.option),
              "korvalto: unknown option '" + c.shown + "'; try 'korvalto --help'\n");
  }
}

}  // namespace
}  // namespace korvalto::diary
