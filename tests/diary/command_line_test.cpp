#include "diary/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace korvalto::diary {
namespace {

struct ArgumentsCase {
  std::vector<std::string_view> arguments;
  Request request;
  std::string bad_option;
};

class ReadCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadCommandLine, TakesTheArgumentsOneAtATime) {
  const ArgumentsCase& c = GetParam();
  const CommandLine read = read_command_line(c.arguments);
  EXPECT_EQ(read.request, c.request);
  EXPECT_EQ(read.bad_option, c.bad_option);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLine,
    ::testing::Values(ArgumentsCase{{}, Request::diary, ""},
                      ArgumentsCase{{"today", "and", "tomorrow"}, Request::diary, ""},
                      ArgumentsCase{{"-h"}, Request::help, ""},
                      ArgumentsCase{{"--help"}, Request::help, ""},
                      ArgumentsCase{{"-V"}, Request::version, ""},
                      ArgumentsCase{{"--version"}, Request::version, ""},
                      ArgumentsCase{{"word", "--version"}, Request::version, ""},
                      // The first option decides; what follows it is not looked at.
                      ArgumentsCase{{"--help", "--bogus"}, Request::help, ""},
                      ArgumentsCase{{"--bogus", "--help"}, Request::bad_option, "--bogus"},
                      ArgumentsCase{{"-v"}, Request::bad_option, "-v"},
                      ArgumentsCase{{"-hV"}, Request::bad_option, "-hV"},
                      ArgumentsCase{{"--help=all"}, Request::bad_option, "--help=all"},
                      ArgumentsCase{{"--he"}, Request::bad_option, "--he"},
                      ArgumentsCase{{"-"}, Request::bad_option, "-"},
                      ArgumentsCase{{"---"}, Request::bad_option, "---"},
                      ArgumentsCase{{"--trend"}, Request::trend, ""},
                      ArgumentsCase{{"--csv"}, Request::csv, ""},
                      ArgumentsCase{{"word", "--csv", "--trend"}, Request::csv, ""},
                      ArgumentsCase{{"--trends"}, Request::bad_option, "--trends"},
                      ArgumentsCase{{"--trend=90"}, Request::bad_option, "--trend=90"},
                      ArgumentsCase{{"--again"}, Request::again, ""},
                      ArgumentsCase{{"word", "--again", "--help"}, Request::again, ""},
                      ArgumentsCase{{"--again=1"}, Request::bad_option, "--again=1"},
                      // "--" ends the options: what follows is a word, however it starts.
                      ArgumentsCase{{"--"}, Request::diary, ""},
                      ArgumentsCase{{"--", "--help", "-x"}, Request::diary, ""},
                      ArgumentsCase{{"word", "--", "-x"}, Request::diary, ""},
                      ArgumentsCase{{"-V", "--"}, Request::version, ""}));

TEST(CommandLineTexts, TheHelpNamesBothOptionsAndTheManualPage) {
  const std::string help = help_text();
  EXPECT_TRUE(help.starts_with("Usage: korvalto [OPTION]\n"));
  EXPECT_NE(help.find("  -h, --help "), std::string::npos);
  EXPECT_NE(help.find("  -V, --version "), std::string::npos);
  EXPECT_NE(help.find("      --trend "), std::string::npos);
  EXPECT_NE(help.find("      --csv "), std::string::npos);
  EXPECT_NE(help.find("      --again "), std::string::npos);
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
