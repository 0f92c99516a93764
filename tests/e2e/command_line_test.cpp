#include "diary/command_line.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

// The options of the built program, run in a terminal over Jane's diary weighed in today: each
// answers or refuses and ends without touching the terminal, the files or the signals. On this
// day --again would put the backup back and ask for the weight, and a plain start would end in
// silence.
class CommandLineRun : public DiaryRun {
 protected:
  struct Answer {
    std::string standard_output;
    std::string terminal;  // what reached the terminal: standard error
    // Empty compares unequal to every number, so a run without an exit code fails the tests'
    // EXPECT_EQ too.
    std::optional<int> exit_code;
  };

  // Jane's diary weighed in today at 182, as the day left it: the history, the backup of the
  // day before, the journal. Every other file goes (a run that put the backup back leaves the
  // history a second name of it: new files, not that one).
  void weighed_in_today() {
    for (const std::string& name : names()) std::filesystem::remove_all(directory / name);
    configure_jane();
    write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n 183 \r\n 182 \r\n");
    write("KORVALT2.DAT", std::string(yesterday) + "\r\n 180 \r\n 183 \r\n");
    write("KORVALTO.CSV", "date,weight\r\n2027-03-06,183\r\n2027-03-07,182\r\n");
  }

  // Runs the program with `arguments` on the day weighed in, its standard output into a file
  // beside the diary's directory.
  Answer run(const std::vector<std::string>& arguments, const std::string& standard_output = {}) {
    weighed_in_today();
    const Files files_before = all_files();
    const std::vector<std::string> names_before = names();
    const auto record = directory.parent_path() / (directory.filename().string() + "-calls");
    const auto output = directory.parent_path() / (directory.filename().string() + "-output");
    PtyOptions options = diary();
    options.arguments = arguments;
    options.standard_output_file = standard_output.empty() ? output.string() : standard_output;
    options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
    options.environment.emplace_back("KORVALTO_CALL_RECORD", record.string());
    PtySession session(options);
    EXPECT_TRUE(session.wait_for_exit()) << session.screen_text();
    // Nothing installed, nothing written, nothing created or changed, byte for byte.
    EXPECT_FALSE(std::filesystem::exists(record)) << read_beside(record);
    EXPECT_EQ(all_files(), files_before);
    EXPECT_EQ(names(), names_before);
    expect_terminal_given_back(session);
    Answer answer{read_beside(output), session.output(), session.exit_code()};
    std::filesystem::remove(output);
    std::filesystem::remove(record);
    return answer;
  }
  static std::string read_beside(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// --help, then --version, answers wherever it stands, in place of any run: asking for help never
// undoes the day's weigh-in.
TEST_F(CommandLineRun, HelpAndVersionAnswerOnStandardOutputInPlaceOfAnyRun) {
  const std::regex version_line("korvalto [0-9]+\\.[0-9]+(\\.[0-9]+)*\n");
  const struct {
    std::vector<std::string> arguments;
    bool help;  // the help, or else the version
  } cases[] = {
      // Grouped short options and shortened long ones, as GNU tools take them.
      {{"-h"}, true},
      {{"words", "first", "--help"}, true},
      {{"-hV"}, true},
      {{"-Vh"}, true},
      {{"--he"}, true},
      {{"-V"}, false},
      {{"--version", "words"}, false},
      {{"--vers"}, false},
      // Beside the options that choose a run, and beside two of them.
      {{"--again", "--help"}, true},
      {{"--again", "-V"}, false},
      {{"--trend", "--he"}, true},
      {{"-V", "--csv", "--again"}, false},
      {{"-V", "--again", "-h"}, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Answer answer = run(c.arguments);
    EXPECT_EQ(answer.exit_code, 0);
    EXPECT_EQ(answer.terminal, "");
    if (c.help) {
      EXPECT_EQ(answer.standard_output, diary::help_text());
    } else {
      EXPECT_TRUE(std::regex_match(answer.standard_output, version_line)) << answer.standard_output;
    }
  }
}

// A bad option anywhere refuses the command line, whatever else it holds.
TEST_F(CommandLineRun, ABadOptionGetsOneLineOnStandardErrorAndExitCode2) {
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"word", "--bogus", "--help"}, "--bogus"},
      {{"--help", "--bogus"}, "--bogus"},
      {{"--trend", "--bogus"}, "--bogus"},
      {{"--again", "-x"}, "-x"},
      {{"--again", "--version=1"}, "--version=1"},
      {{"-xh"}, "-x"},
      {{"-hx"}, "-x"},
      {{"--help=all"}, "--help=all"},
      {{"--\x1b]0;owned\x07"}, "--?]0;owned?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Answer answer = run(c.arguments);
    EXPECT_EQ(answer.exit_code, 2);
    EXPECT_EQ(answer.standard_output, "");
    // The terminal's output processing turns the line feed into CR LF.
    EXPECT_EQ(answer.terminal,
              "korvalto: unknown option '" + c.named + "'; try 'korvalto --help'\r\n");
  }
}

// --import without its FILE, wherever it stands, refuses the command line.
TEST_F(CommandLineRun, AnImportWithoutItsFileGetsOneLineOnStandardErrorAndExitCode2) {
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"--import"}, {"--help", "--imp"}, {"-V", "word", "--import"}}) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const Answer answer = run(arguments);
    EXPECT_EQ(answer.exit_code, 2);
    EXPECT_EQ(answer.standard_output, "");
    EXPECT_EQ(answer.terminal, "korvalto: option '" + arguments.back() +
                                   "' needs a FILE after it; try 'korvalto --help'\r\n");
  }
}

// Two options that each choose a different run are refused together, named as written; one
// given twice is one run.
TEST_F(CommandLineRun, TwoRunsAreRefusedTogetherWithExitCode2) {
  const struct {
    std::vector<std::string> arguments;
    std::string first, second;
  } cases[] = {
      {{"--trend", "--csv"}, "--trend", "--csv"},
      {{"--csv", "--again"}, "--csv", "--again"},
      {{"--ag", "words", "--again", "--t"}, "--ag", "--t"},
      {{"--import", "a.csv", "--trend"}, "--import a.csv", "--trend"},
      {{"--import=a.csv", "--import", "b.csv"}, "--import=a.csv", "--import b.csv"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arguments));
    const Answer answer = run(c.arguments);
    EXPECT_EQ(answer.exit_code, 2);
    EXPECT_EQ(answer.standard_output, "");
    EXPECT_EQ(answer.terminal, "korvalto: '" + c.first + "' and '" + c.second +
                                   "' cannot be given together; try 'korvalto --help'\r\n");
  }
}

TEST_F(CommandLineRun, ARunGivenTwiceIsThatRunOnce) {
  const Answer once = run({"--csv"});
  ASSERT_EQ(once.exit_code, 0);
  EXPECT_TRUE(once.standard_output.starts_with("date,weight,trend\r\n")) << once.standard_output;
  const Answer twice = run({"--csv", "word", "--cs"});
  EXPECT_EQ(twice.exit_code, 0);
  EXPECT_EQ(twice.standard_output, once.standard_output);
  EXPECT_EQ(twice.terminal, "");
}

TEST_F(CommandLineRun, AnAnswerThatCannotBeWrittenFails) {
  // Every write to /dev/full fails with ENOSPC, so the answer is lost and the exit code has to say
  // so.
  for (const char* option : {"--help", "-V"}) {
    SCOPED_TRACE(option);
    EXPECT_EQ(run({option}, "/dev/full").exit_code, 1);
  }
}

TEST_F(CommandLineRun, TheHelpInTheTerminalShowsAsLines) {
  weighed_in_today();
  PtyOptions options = diary();
  options.arguments = {"--help"};
  options.rows = 40;  // the whole help, nothing scrolled away
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(1), "Usage: korvalto [OPTION]");
  EXPECT_EQ(session.row_text(2), "  or:  korvalto --import FILE");
  EXPECT_EQ(session.row_text(9), "  -h, --help     print this help and exit");
  expect_terminal_given_back(session);
}

TEST_F(DiaryRun, WordsOnTheCommandLineAreIgnored) {
  // With today's weight already in the history the run ends without a question, and the file must
  // stay as it was.
  const std::string today_history = std::string(today) + "\r\n 180 \r\n";
  configure_jane();
  write("KORVALTO.DAT", today_history);
  {
    PtyOptions options = diary();
    options.arguments = {"weigh", "-", "me", "--", "--help", "-x"};
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.bytes_written(), 0u);
    EXPECT_EQ(read("KORVALTO.DAT"), today_history);
  }
  jane_weighed_yesterday();
  PtyOptions options = diary();
  // Behind "--" even -V is a plain word: taken as an option, it would end the run before the
  // greeting waited for below.
  options.arguments = {"weigh", "--", "-V"};
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("Good Morning, Jane"));
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("181\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  181 ");
}

}  // namespace
}  // namespace korvalto::e2e
