// The README's quick start as a newcomer follows it, in a home of Debian's skeleton files and
// in one with root's ~/.profile, which puts no ~/.local/bin on PATH: the programs installed
// into ~/.local, the README's lines added to ~/.profile, then logins in a terminal, each a
// login shell that ends by saying which korvalto it finds, and one that asks for the trend.
// Then the README's lines for living with the diary: its backup, and the uninstall.
#include <fstream>
#include <map>
#include <sstream>

#include "e2e/case_names.h"
#include "e2e/detached_run.h"
#include "e2e/diary_fixture.h"
#include "long_view/journal.h"
#include "long_view/trend_report.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;
namespace fs = std::filesystem;

// The README's indented code block that holds `line`, without its indent; empty when there is
// none.
std::vector<std::string> readme_block_holding(std::string_view line) {
  std::ifstream readme(KORVALTO_README_PATH);
  std::vector<std::string> lines;
  for (std::string text; std::getline(readme, text);) lines.push_back(text);
  const auto in_block = [](const std::string& text) {
    return text.empty() || text.starts_with("    ");
  };
  for (std::size_t at = 0; at < lines.size(); ++at) {
    if (lines[at].find(line) == std::string::npos || !lines[at].starts_with("    ")) continue;
    std::size_t first = at;
    while (first > 0 && in_block(lines[first - 1])) --first;
    std::size_t last = at;
    while (last + 1 < lines.size() && in_block(lines[last + 1])) ++last;
    while (lines[first].empty()) ++first;
    while (lines[last].empty()) --last;
    std::vector<std::string> block;
    for (std::size_t i = first; i <= last; ++i) {
      block.push_back(lines[i].empty() ? "" : lines[i].substr(4));
    }
    return block;
  }
  return {};
}

// The home the quick start is followed in: its files, copied from the system's.
struct Home {
  const char* what;                                        // also the case's name
  std::vector<std::pair<const char*, const char*>> files;  // from, to (in the home)
  bool local_bin_on_path;  // whether its ~/.profile puts ~/.local/bin on PATH by itself
};

const Home homes[] = {
    {"made from etc skel", {{"/etc/skel", "."}}, true},
    // Root's, as Debian's base-files makes it.
    {"with roots profile",
     {{"/usr/share/base-files/dot.profile", ".profile"},
      {"/usr/share/base-files/dot.bashrc", ".bashrc"}},
     false},
};

void PrintTo(const Home& home, std::ostream* out) {
  *out << home.what;
}

class LoginRun : public DiaryRun, public ::testing::WithParamInterface<Home> {
 protected:
  // The home's files in the scratch directory, which is the home.
  void SetUp() override {
    DiaryRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    for (const auto& [from, to] : GetParam().files) {
      ASSERT_TRUE(fs::exists(from)) << "no " << from << " on this system";
      fs::copy(from, directory / to, fs::copy_options::recursive);
    }
  }

  // The README's quick start; its first step installs, and the test installs the build it
  // tests, by the same install rules.
  void follow_the_quick_start() {
    std::vector<std::string> steps = readme_block_holding("cat >>~/.profile");
    ASSERT_FALSE(steps.empty()) << "the README has no quick start that adds to ~/.profile";
    ASSERT_EQ(steps.front(), "make install PREFIX=\"$HOME/.local\"");
    steps.erase(steps.begin());
    install_into_home();
    run_in_home(steps);
  }

  // What `make install PREFIX="$HOME/.local"` installs, from the build under test.
  void install_into_home() {
    ChildSetup install;
    install.program = KORVALTO_CMAKE_COMMAND;
    install.arguments = {"--install", KORVALTO_BUILD_DIR, "--prefix",
                         (directory / ".local").string()};
    const DetachedResult installed = run_detached(install, {}, 120s);
    ASSERT_EQ(installed.exit.code, 0) << installed.standard_output;
  }

  // Runs `lines` with bash in the home, as the user pastes them into a shell.
  void run_in_home(const std::vector<std::string>& lines) {
    std::ofstream(directory / "steps.sh") << [&] {
      std::string script = "set -e\n";
      for (const std::string& line : lines) script += line + "\n";
      return script;
    }();
    ChildSetup shell;
    shell.program = "/bin/bash";
    shell.arguments = {(directory / "steps.sh").string()};
    shell.working_directory = directory.string();
    shell.environment = {{"HOME", directory.string()}};
    // A make of the test command passes nothing down to a make of the steps.
    shell.unset_environment = {"MAKEFLAGS", "MFLAGS", "MAKELEVEL"};
    const DetachedResult ran = run_detached(shell, {}, 60s);
    fs::remove(directory / "steps.sh");
    ASSERT_EQ(ran.exit.code, 0) << ran.standard_output;
  }

  // A login on `date` in a terminal: bash as a login shell, which reads /etc/profile and
  // ~/.profile and then runs `command` (by default, says where it finds the diary's).
  PtyOptions login(const char* date, const char* command = "command -v korvalto") const {
    PtyOptions options = diary_on(date);
    options.program = "/bin/bash";
    options.arguments = {"-l", "-c", command};
    options.environment.emplace_back("HOME", directory.string());
    return options;
  }

  std::string installed_command() const { return (directory / ".local/bin/korvalto").string(); }
  std::string diary_file(const std::string& name) const {
    return read(".local/share/korvalto/" + name);
  }

  // Every path under ~/.local, relative to it: a directory as its name and "/", a file of the
  // diary as its name and its bytes, any other file as its name, its size and a hash of its
  // bytes.
  std::map<std::string, std::string> under_local() const {
    std::map<std::string, std::string> found;
    const fs::path local = directory / ".local";
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(local)) {
      const std::string name = entry.path().lexically_relative(local).string();
      if (entry.is_directory()) {
        found[name + "/"] = "";
        continue;
      }
      const std::string bytes = read(entry.path().lexically_relative(directory).string());
      found[name] = name.starts_with("share/korvalto/")
                        ? bytes
                        : std::to_string(bytes.size()) + " bytes, hash " +
                              std::to_string(std::hash<std::string>{}(bytes));
    }
    return found;
  }
};

TEST_P(LoginRun, TheQuickStartWeighsInAtTheFirstLoginOfADay) {
  std::vector<std::string> steps = readme_block_holding("cat >>~/.profile");
  ASSERT_FALSE(steps.empty()) << "the README has no quick start that adds to ~/.profile";
  // Its first step installs; the test installs the build it tests, by the same install rules.
  ASSERT_EQ(steps.front(), "make install PREFIX=\"$HOME/.local\"");
  steps.erase(steps.begin());
  install_into_home();
  {
    SCOPED_TRACE("the home's own ~/.profile, before the quick start's lines");
    PtySession session(login("2027-03-07", "printf '%s\\n' \"$PATH\""));
    ASSERT_TRUE(session.wait_for_exit());
    const std::string path = ":" + session.row_text(1) + ":";
    EXPECT_EQ(path.find(":" + (directory / ".local/bin").string() + ":") != std::string::npos,
              GetParam().local_bin_on_path)
        << path;
  }
  run_in_home(steps);

  {
    SCOPED_TRACE("the first login: the first run");
    PtySession session(login("2027-03-07"));
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    // The first run's two lines, a row each, then the shell's answer below them.
    EXPECT_EQ(session.row_text(22), "korvalto: a new diary in ~/.local/share/korvalto");
    EXPECT_EQ(session.row_text(23),
              "korvalto: the first weigh-in is tomorrow. See korvalto --help.");
    EXPECT_EQ(session.row_text(24), installed_command());
    EXPECT_EQ(diary_file("KORVALTO.DAT"),
              "03-07-2027\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n");
  }
  {
    SCOPED_TRACE("a later login that day: nothing from the diary");
    PtySession session(login("2027-03-07"));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.output(), installed_command() + "\r\n");
  }
  {
    SCOPED_TRACE("the next day's first login: the weigh-in");
    PtySession session(login("2027-03-08"));
    ASSERT_TRUE(session.wait_for_text("Good Morning, Jane")) << session.screen_text();
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_NE(session.screen_text().find("Todays weight is  179"), std::string::npos)
        << session.screen_text();
    EXPECT_NE(session.screen_text().find(installed_command()), std::string::npos);
    EXPECT_TRUE(diary_file("KORVALTO.DAT").starts_with("03-08-2027\r\n"));
  }
  {
    SCOPED_TRACE("korvalto --trend typed in the home directory of a later login");
    const std::vector<std::string> home_before = names();
    PtySession session(login("2027-03-08", "korvalto --trend"));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    // The first line of the trend of the diary's two weigh-ins.
    const std::string trend =
        long_view::trend_report({long_view::read_journal(diary_file("KORVALTO.CSV")).weigh_ins, {}},
                                150, {80, true, false});
    EXPECT_EQ(session.row_text(1), trend.substr(0, trend.find('\n'))) << session.screen_text();
    EXPECT_EQ(names(), home_before);
  }
}

// The diary made by the quick start, backed up and put back by the README's lines, then the
// uninstall by its lines: the diary's files stay byte for byte, nothing else of korvalto is
// left, ~/.profile is as before the quick start but for its blank line, and a login goes by
// without the diary.
TEST_P(LoginRun, TheDiaryOutlivesItsBackupAndTheUninstall) {
  const std::string profile_before = read(".profile");
  ASSERT_NO_FATAL_FAILURE(follow_the_quick_start());
  {
    SCOPED_TRACE("the first run, on the last day of a month");
    PtySession session(login("2027-03-31"));
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
  }
  {
    SCOPED_TRACE("the weigh-in on the first of the next, which makes the month log");
    PtySession session(login("2027-04-01"));
    ASSERT_TRUE(session.wait_for_text("Good Morning, Jane")) << session.screen_text();
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
  }
  const std::map<std::string, std::string> installed_with_a_diary = under_local();
  for (const char* name :
       {"KORVALTO.CFG", "KORVALTO.DAT", "KORVALT2.DAT", "KORVAYR.DAT", "KORVALTO.CSV"}) {
    ASSERT_EQ(installed_with_a_diary.count(std::string("share/korvalto/") + name), 1u) << name;
  }

  const std::vector<std::string> backup = readme_block_holding("tar -C ~/.local/share -czf");
  const std::vector<std::string> put_back = readme_block_holding("tar -C ~/.local/share -xzf");
  ASSERT_FALSE(backup.empty()) << "the README gives no backup of the diary";
  ASSERT_FALSE(put_back.empty()) << "the README gives no way to put a backup back";
  run_in_home(backup);
  fs::remove_all(directory / ".local/share/korvalto");
  run_in_home(put_back);
  EXPECT_EQ(under_local(), installed_with_a_diary);
  {
    SCOPED_TRACE("a later login that day: the diary put back has the day's weigh-in");
    PtySession session(login("2027-04-01"));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.output(), installed_command() + "\r\n");
  }

  std::vector<std::string> uninstall = readme_block_holding("make uninstall");
  ASSERT_FALSE(uninstall.empty()) << "the README gives no uninstall";
  ASSERT_EQ(uninstall.front(), "make uninstall PREFIX=\"$HOME/.local\"");
  // Its make runs in the source tree, as the README says.
  const fs::path source_tree = fs::path(KORVALTO_README_PATH).parent_path();
  uninstall.insert(uninstall.begin(), "cd '" + source_tree.string() + "'");
  run_in_home(uninstall);

  // Left under ~/.local: the diary, and the shared directories that the install made, empty.
  std::map<std::string, std::string> expected = installed_with_a_diary;
  for (const char* installed :
       {"bin/korvalto", "libexec/korvalto/", "libexec/korvalto/korvalto-day",
        "share/man/man1/korvalto.1.gz", "share/doc/korvalto/", "share/doc/korvalto/copyright",
        "share/doc/korvalto/changelog.gz"}) {
    ASSERT_EQ(expected.erase(installed), 1u) << installed << " was not installed";
  }
  EXPECT_EQ(under_local(), expected);
  EXPECT_EQ(read(".profile"), profile_before + "\n");
  {
    SCOPED_TRACE("the next day's first login: no diary, and no korvalto found");
    PtySession session(login("2027-04-02"));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(session.output(), "");
  }
  EXPECT_EQ(under_local(), expected);
}

INSTANTIATE_TEST_SUITE_P(Homes, LoginRun, ::testing::ValuesIn(homes), capitalised_words_name<Home>);

}  // namespace
}  // namespace korvalto::e2e
