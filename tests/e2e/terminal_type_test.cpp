// TERM unset, empty or dumb names a terminal that takes none of the screens' sequences: a
// start that would draw says so on standard error and ends, the terminal and the files as they
// were; the starts that draw nothing go on as on any terminal.
#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

struct TerminalType {
  const char* name;
  const char* term;  // nullptr: TERM not set
  // What the diary says on standard error; empty where it draws as ever.
  std::string refusal;
};

const TerminalType terminal_types[] = {
    {"TERM unset", nullptr,
     "korvalto: TERM is not set, so this terminal may not show the diary's screens; set it to "
     "the terminal's type, such as xterm\n"},
    {"TERM empty", "",
     "korvalto: TERM is empty, so this terminal may not show the diary's screens; set it to the "
     "terminal's type, such as xterm\n"},
    {"TERM=dumb", "dumb",
     "korvalto: this terminal is dumb (TERM=dumb) and cannot show the diary's screens\n"},
    {"TERM=vt100", "vt100", ""},
};

class TerminalTypeRun : public DiaryRun {
 protected:
  PtyOptions with_type(PtyOptions options, const TerminalType& type) const {
    if (type.term == nullptr) {
      options.unset_environment.push_back("TERM");
    } else {
      options.environment.emplace_back("TERM", type.term);
    }
    options.standard_error_file = (directory / ".errors").string();
    return options;
  }
  std::string errors() const { return read(".errors"); }
  // The diary's own files, the standard error file aside, with their bytes.
  std::vector<std::pair<std::string, std::string>> files() const {
    std::vector<std::pair<std::string, std::string>> found;
    for (const std::string& name : names()) {
      if (name != ".errors") found.emplace_back(name, read(name));
    }
    return found;
  }
};

TEST_F(TerminalTypeRun, ADaysStartOnATerminalOfNoKnownTypeDrawsNothingAndTouchesNoFile) {
  for (const TerminalType& type : terminal_types) {
    SCOPED_TRACE(type.name);
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    jane_weighed_yesterday();
    const auto before = files();
    PtySession session(with_type(diary(), type));
    if (type.refusal.empty()) {
      ASSERT_TRUE(session.wait_for_text("? "));
      EXPECT_EQ(cells(session, 4, 30, 18), "Good Morning, Jane");
      session.type("181\r");
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.exit_code(), 0);
      EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 181 \r\n");
      EXPECT_EQ(errors(), "");
      continue;
    }
    ASSERT_TRUE(session.wait_for_exit()) << session.output() << errors();
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(errors(), type.refusal);
    EXPECT_EQ(session.bytes_written(), 0u) << session.output();
    EXPECT_EQ(files(), before);
    // Never put in raw mode.
    EXPECT_TRUE(session.modes().c_lflag & ICANON);
    EXPECT_TRUE(session.modes().c_lflag & ECHO);
  }
}

TEST_F(TerminalTypeRun, AFirstRunOnATerminalOfNoKnownTypeAsksNothingAndCreatesNothing) {
  for (const TerminalType& type : terminal_types) {
    if (type.refusal.empty()) continue;  // the first run's questions are tested elsewhere
    SCOPED_TRACE(type.name);
    PtySession session(with_type(diary(), type));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(errors(), type.refusal);
    EXPECT_EQ(session.bytes_written(), 0u) << session.output();
    EXPECT_EQ(files(), (std::vector<std::pair<std::string, std::string>>{}));
  }
}

// The gate, the answers and the long view draw nothing: TERM does not matter to them.
TEST_F(TerminalTypeRun, StartsThatDrawNothingGoOnWhateverTheTerminalsType) {
  // The day's program beside the command, which passes the gate with all of the diary's rules.
  const std::string day_program =
      (std::filesystem::path(KORVALTO_PROGRAM_PATH).parent_path() / "korvalto-day").string();
  const struct {
    const char* what;
    std::string program;  // empty: the korvalto command
    std::vector<std::string> arguments;
    const char* last_run;
    std::string shown;  // the start of what standard output shows; empty: nothing at all
  } starts[] = {
      {"a second start of the day", "", {}, today, ""},
      {"a second start of the day, at the day's own gate", day_program, {}, today, ""},
      {"--help", "", {"--help"}, yesterday, "Usage: korvalto [OPTION]"},
      {"--version", "", {"--version"}, yesterday, "korvalto "},
      {"--trend",
       "",
       {"--trend"},
       yesterday,
       "The history's 1 weight, oldest first, without dates"},
      {"--csv", "", {"--csv"}, yesterday, "date,weight,trend"},
  };
  for (const TerminalType& type : terminal_types) {
    SCOPED_TRACE(type.name);
    for (const auto& start : starts) {
      SCOPED_TRACE(start.what);
      configure_jane(" 0 ");
      write("KORVALTO.DAT", std::string(start.last_run) + "\r\n 180 \r\n");
      const auto before = files();
      PtyOptions options = with_type(diary(), type);
      if (!start.program.empty()) options.program = start.program;
      options.arguments = start.arguments;
      PtySession session(options);
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.exit_code(), 0);
      EXPECT_TRUE(session.output().starts_with(start.shown)) << session.output();
      if (start.shown.empty()) {
        EXPECT_EQ(session.bytes_written(), 0u) << session.output();
      }
      EXPECT_EQ(files(), before);
    }
  }
}

}  // namespace
}  // namespace korvalto::e2e
