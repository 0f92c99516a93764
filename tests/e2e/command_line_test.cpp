/*
 * Runs the built program in a pseudo-terminal with different command lines and checks its exit
 * code and what it prints. The first three tests go through run(), which sends standard output to
 * a file and checks files, calls and terminal after every run. The last two start their sessions
 * directly, because they look at what the program shows on the terminal itself.
 */
#include "diary/command_line.h"

#include <regex>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

// The options of the built program, run in a terminal over Jane's diary of yesterday: each
// answers or refuses and ends without touching the terminal, the files or the signals.
class CommandLineRun : public DiaryRun {
 protected:
  static constexpr const char* diary_history = "03-06-2027\r\n 180 \r\n";

  struct Answer {
    std::string standard_output;
    std::string terminal;  // what reached the terminal: standard error
    // Empty compares unequal to every number, so a run without an exit code fails the tests'
    // EXPECT_EQ too.
    std::optional<int> exit_code;
  };

  // Runs the program with `arguments`, its standard output into a file.
  Answer run(const std::vector<std::string>& arguments, const std::string& standard_output = {}) {
    configure_jane();
    write("KORVALTO.DAT", diary_history);
    const auto record = directory / "calls";
    const auto output = directory / "standard-output";
    PtyOptions options = diary();
    options.arguments = arguments;
    options.standard_output_file = standard_output.empty() ? output.string() : standard_output;
    // LD_PRELOAD takes a list separated by colons; appending keeps what diary() already preloads.
    options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
    options.environment.emplace_back("KORVALTO_CALL_RECORD", record.string());
    PtySession session(options);
    EXPECT_TRUE(session.wait_for_exit());
    // Nothing installed, nothing written, nothing created beside the output and the record.
    EXPECT_FALSE(std::filesystem::exists(record)) << read("calls");
    EXPECT_EQ(read("KORVALTO.DAT"), diary_history);
    // Three entries are the history, one more from the setup and the standard output file; with an
    // output path given by the test, such as /dev/full, that last one is missing and two remain.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory), {}),
              standard_output.empty() ? 3 : 2);
    expect_terminal_given_back(session);
    Answer answer{read("standard-output"), session.output(), session.exit_code()};
    // A test calls run() several times in the same directory, and each call is to start without
    // the last one's answer.
    std::filesystem::remove(output);
    return answer;
  }
};

TEST_F(CommandLineRun, HelpAndVersionAnswerOnStandardOutput) {
  // At least two numbers are needed: "korvalto 1.2" and "korvalto 1.2.3" match, "korvalto 1" does
  // not.
  const std::regex version_line("korvalto [0-9]+\\.[0-9]+(\\.[0-9]+)*\n");
  // Grouped short options and shortened long ones, as GNU tools take them.
  for (const char* option : {"-h", "--help", "-hV", "--he", "-V", "--version", "-Vh", "--vers"}) {
    SCOPED_TRACE(option);
    // The words in front show that options are still found after them, and --bogus behind shows
    // that the first option answers before a later bad one is refused.
    const Answer answer = run({"words", "first", option, "--bogus"});
    EXPECT_EQ(answer.exit_code, 0);
    EXPECT_EQ(answer.terminal, "");
    // In a group the first letter decides, so -hV is help and -Vh is the version. The long forms
    // begin with "--", which starts_with("-h") does not match, so they are compared whole.
    if (std::string_view(option).starts_with("-h") || std::string_view(option) == "--help" ||
        std::string_view(option) == "--he") {
      EXPECT_EQ(answer.standard_output, diary::help_text());
    } else {
      EXPECT_TRUE(std::regex_match(answer.standard_output, version_line)) << answer.standard_output;
    }
  }
}

TEST_F(CommandLineRun, ABadOptionGetsOneLineOnStandardErrorAndExitCode2) {
  const struct {
    std::vector<std::string> arguments;
    std::string named;
  } cases[] = {
      {{"-x"}, "-x"},
      {{"word", "--bogus", "--help"}, "--bogus"},
      {{"-xh"}, "-x"},
      {{"--help=all"}, "--help=all"},
      {{"--\x1b]0;owned\x07"}, "--?]0;owned?"},
  };
  // The first bad option is the one named, even with a --help after it, and of the group -xh only
  // the letter -x. The escape and bell bytes of the last case must come out as question marks, or
  // the message would set the terminal's title.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.named);
    const Answer answer = run(c.arguments);
    EXPECT_EQ(answer.exit_code, 2);
    EXPECT_EQ(answer.standard_output, "");
    // The terminal's output processing turns the line feed into CR LF.
    EXPECT_EQ(answer.terminal,
              "korvalto: unknown option '" + c.named + "'; try 'korvalto --help'\r\n");
  }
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
  configure_jane();
  write("KORVALTO.DAT", diary_history);
  PtyOptions options = diary();
  options.arguments = {"--help"};
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(1), "Usage: korvalto [OPTION]");
  EXPECT_EQ(session.row_text(7), "  -h, --help     print this help and exit");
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
