#include "diary/command_line.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <ostream>
#include <string>
#include <vector>

#include "platform/linux/process/command_options_reader.h"

namespace korvalto::diary {

// Found beside CommandLine, for the failures' messages.
void PrintTo(const CommandLine& read, std::ostream* out) {
  *out << "request " << static_cast<int>(read.request);
  for (const std::string& refused : read.refused) *out << " '" << refused << "'";
  if (read.argument_missing) *out << " without its argument";
  if (!read.import_file.empty()) *out << " file '" << read.import_file << "'";
}

namespace {

struct ArgumentsCase {
  std::vector<std::string> arguments;
  CommandLine read;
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

CommandLine asks(Request request) {
  return {request, {}};
}
CommandLine bad_option(const std::string& option) {
  return {Request::bad_option, {option}};
}
CommandLine two_runs(const std::string& first, const std::string& second) {
  return {Request::two_runs, {first, second}};
}
CommandLine imports(const std::string& file) {
  return {Request::import_weigh_ins, {}, false, file};
}
CommandLine without_its_file(const std::string& option) {
  return {Request::bad_option, {option}, true, {}};
}

class ReadCommandLine : public ::testing::TestWithParam<ArgumentsCase> {};

TEST_P(ReadCommandLine, ReadsTheWholeCommandLineBeforeAnythingActs) {
  EXPECT_EQ(command_line(GetParam().arguments), GetParam().read);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ReadCommandLine,
    ::testing::Values(
        ArgumentsCase{{}, asks(Request::diary)},
        ArgumentsCase{{"today", "and", "tomorrow"}, asks(Request::diary)},
        ArgumentsCase{{"-h"}, asks(Request::help)}, ArgumentsCase{{"--help"}, asks(Request::help)},
        ArgumentsCase{{"-V"}, asks(Request::version)},
        ArgumentsCase{{"--version"}, asks(Request::version)},
        ArgumentsCase{{"word", "--version"}, asks(Request::version)},
        ArgumentsCase{{"--trend"}, asks(Request::trend)},
        ArgumentsCase{{"--csv"}, asks(Request::csv)},
        ArgumentsCase{{"--again"}, asks(Request::again)},
        // An option refused anywhere refuses the command line, before any answer or run.
        ArgumentsCase{{"--help", "--bogus"}, bad_option("--bogus")},
        ArgumentsCase{{"--bogus", "--help"}, bad_option("--bogus")},
        ArgumentsCase{{"--trend", "--bogus"}, bad_option("--bogus")},
        ArgumentsCase{{"--again", "-x"}, bad_option("-x")},
        ArgumentsCase{{"--trend", "--csv", "-x"}, bad_option("-x")},
        ArgumentsCase{{"--again", "word", "--he=all"}, bad_option("--he=all")},
        ArgumentsCase{{"-v"}, bad_option("-v")}, ArgumentsCase{{"--Help"}, bad_option("--Help")},
        // Short options grouped; a refused one is named alone, wherever it stands in the group.
        ArgumentsCase{{"-hV"}, asks(Request::help)}, ArgumentsCase{{"-Vh"}, asks(Request::help)},
        ArgumentsCase{{"-hx"}, bad_option("-x")}, ArgumentsCase{{"-xh"}, bad_option("-x")},
        ArgumentsCase{{"-Zo\xc3\xab"}, bad_option("-Z")},
        ArgumentsCase{{"-\xc3\xab"}, bad_option("-\xc3")},
        // A long option shortened to any start that no other option shares.
        ArgumentsCase{{"--he"}, asks(Request::help)}, ArgumentsCase{{"--h"}, asks(Request::help)},
        ArgumentsCase{{"--vers"}, asks(Request::version)},
        ArgumentsCase{{"--t"}, asks(Request::trend)}, ArgumentsCase{{"--cs"}, asks(Request::csv)},
        ArgumentsCase{{"--ag"}, asks(Request::again)},
        ArgumentsCase{{"--helps"}, bad_option("--helps")},
        ArgumentsCase{{"--trends"}, bad_option("--trends")},
        // No option takes an argument.
        ArgumentsCase{{"--help=all"}, bad_option("--help=all")},
        ArgumentsCase{{"--he=all"}, bad_option("--he=all")},
        ArgumentsCase{{"--trend=90"}, bad_option("--trend=90")},
        ArgumentsCase{{"--again=1"}, bad_option("--again=1")},
        // --help, then --version, answers in place of any run, wherever it stands.
        ArgumentsCase{{"--again", "--help"}, asks(Request::help)},
        ArgumentsCase{{"word", "--again", "--he"}, asks(Request::help)},
        ArgumentsCase{{"--trend", "-V"}, asks(Request::version)},
        ArgumentsCase{{"-V", "--help"}, asks(Request::help)},
        ArgumentsCase{{"--csv", "--version", "--again", "-h"}, asks(Request::help)},
        ArgumentsCase{{"--trend", "--csv", "--vers"}, asks(Request::version)},
        // Two different runs are refused together, named as written; a run given twice is one.
        ArgumentsCase{{"--trend", "--csv"}, two_runs("--trend", "--csv")},
        ArgumentsCase{{"--csv", "--again"}, two_runs("--csv", "--again")},
        ArgumentsCase{{"word", "--ag", "--t"}, two_runs("--ag", "--t")},
        ArgumentsCase{{"--trend", "--trend", "--csv"}, two_runs("--trend", "--csv")},
        ArgumentsCase{{"--again", "--csv", "--trend"}, two_runs("--again", "--csv")},
        ArgumentsCase{{"--trend", "--tr"}, asks(Request::trend)},
        ArgumentsCase{{"--again", "word", "--ag", "--again"}, asks(Request::again)},
        // A lone "-" is a word; "---" is the long option "-".
        ArgumentsCase{{"-"}, asks(Request::diary)},
        ArgumentsCase{{"-", "-V"}, asks(Request::version)},
        ArgumentsCase{{"---"}, bad_option("---")},
        // "--" ends the options: what follows is a word, however it starts.
        ArgumentsCase{{"--"}, asks(Request::diary)},
        ArgumentsCase{{"--", "--help", "-x"}, asks(Request::diary)},
        ArgumentsCase{{"word", "--", "-x"}, asks(Request::diary)},
        ArgumentsCase{{"--trend", "--", "--csv", "-x"}, asks(Request::trend)},
        ArgumentsCase{{"-V", "--"}, asks(Request::version)},
        // --import takes FILE, after it or in it; without one it is refused, an answer still
        // wins over it, and it is a run as the others are. Two FILEs are two runs.
        ArgumentsCase{{"--import", "export.csv"}, imports("export.csv")},
        ArgumentsCase{{"--import=my weights.csv"}, imports("my weights.csv")},
        ArgumentsCase{{"word", "--imp", "-"}, imports("-")},
        ArgumentsCase{{"--import", "--trend"}, imports("--trend")},
        ArgumentsCase{{"--import"}, without_its_file("--import")},
        ArgumentsCase{{"--help", "--import"}, without_its_file("--import")},
        ArgumentsCase{{"--import", "a.csv", "--help"}, asks(Request::help)},
        ArgumentsCase{{"--import", "a.csv", "--trend"}, two_runs("--import a.csv", "--trend")},
        ArgumentsCase{{"--again", "--import=a.csv"}, two_runs("--again", "--import=a.csv")},
        ArgumentsCase{{"--import", "a.csv", "--import=b.csv"},
                      two_runs("--import a.csv", "--import=b.csv")},
        ArgumentsCase{{"--import", "a.csv", "--import=a.csv"}, imports("a.csv")}));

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
  EXPECT_NE(help.find("\n  or:  korvalto --import FILE\n"), std::string::npos);
  EXPECT_NE(help.find("\n      --import FILE\n"), std::string::npos);
  // When the goal gets its date.
  EXPECT_NE(help.find("first and last weigh-ins are 14 days\n"), std::string::npos);
  EXPECT_NE(help.find("\nSet KORVALTO_DIR to the diary's directory"), std::string::npos);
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

TEST(CommandLineTexts, TwoRunsAreNamedOnOneLineThatPointsAtHelp) {
  EXPECT_EQ(two_runs_text("--trend", "--csv"),
            "korvalto: '--trend' and '--csv' cannot be given together; try 'korvalto --help'\n");
  EXPECT_EQ(two_runs_text("--ag",
                          "-\x1b"
                          "c"),
            "korvalto: '--ag' and '-?c' cannot be given together; try 'korvalto --help'\n");
}

TEST(CommandLineTexts, AnOptionWithoutItsFileIsNamedOnOneLineThatPointsAtHelp) {
  EXPECT_EQ(missing_argument_text("--imp"),
            "korvalto: option '--imp' needs a FILE after it; try 'korvalto --help'\n");
  EXPECT_EQ(missing_argument_text("--imp\x1b"
                                  "c"),
            "korvalto: option '--imp?c' needs a FILE after it; try 'korvalto --help'\n");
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
