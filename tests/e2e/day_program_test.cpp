#include <sys/stat.h>

#include "e2e/case_names.h"
#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

// Which korvalto-day the korvalto command starts, in a tree laid out as installed: the command
// in bin, its own day's program in libexec/korvalto. A stray korvalto-day beside the command
// (another package's, an old copy in /usr/bin) is started only where the installed place holds
// none, as in the build tree.
struct Layout {
  const char* what;  // also the case's name
  enum class Installed { program, not_runnable, none } installed;
  bool day_program_beside;  // the diary's own beside the command, or a stray one
  bool the_day_runs;        // otherwise exit code 127 and a line on standard error
};

const Layout layouts[] = {
    {"InstalledAndAStrayBeside", Layout::Installed::program, false, true},
    {"InstalledButNotRunnableAndAStrayBeside", Layout::Installed::not_runnable, false, false},
    {"TheBuildTreeWithTheDiarysOwnBeside", Layout::Installed::none, true, true},
};

void PrintTo(const Layout& layout, std::ostream* out) {
  *out << layout.what;
}

class DayProgramRun : public DiaryRun, public ::testing::WithParamInterface<Layout> {
 protected:
  const std::filesystem::path prefix() const { return directory / "prefix"; }
  const std::filesystem::path command() const { return prefix() / "bin" / "korvalto"; }
  const std::filesystem::path installed() const {
    return prefix() / "libexec" / "korvalto" / "korvalto-day";
  }
  const std::filesystem::path beside() const { return prefix() / "bin" / "korvalto-day"; }
  // The built day's program, beside the built command.
  static std::filesystem::path built_day_program() {
    return std::filesystem::path(KORVALTO_PROGRAM_PATH).parent_path() / "korvalto-day";
  }

  // Lays out `layout` under prefix(). The command is a copy, since it finds its day's program
  // from where its file is; a day's program is a link to the built one.
  void lay_out(const Layout& layout) {
    std::filesystem::create_directories(command().parent_path());
    std::filesystem::copy_file(KORVALTO_PROGRAM_PATH, command());
    if (layout.installed != Layout::Installed::none) {
      std::filesystem::create_directories(installed().parent_path());
    }
    if (layout.installed == Layout::Installed::program) {
      std::filesystem::create_symlink(built_day_program(), installed());
    } else if (layout.installed == Layout::Installed::not_runnable) {
      write_file(installed(), "#!/bin/sh\nexit 0\n", 0644);
    }
    if (layout.day_program_beside) {
      std::filesystem::create_symlink(built_day_program(), beside());
    } else {
      // It would leave its mark in the diary's directory.
      write_file(beside(), "#!/bin/sh\necho stray > STRAY.RAN\nexit 99\n", 0755);
    }
  }

 private:
  static void write_file(const std::filesystem::path& path, const std::string& text, mode_t mode) {
    std::ofstream(path, std::ios::binary) << text;
    ASSERT_EQ(::chmod(path.c_str(), mode), 0);
  }
};

TEST_P(DayProgramRun, TheCommandStartsTheInstalledDayProgramBeforeOneBesideIt) {
  const Layout& layout = GetParam();
  lay_out(layout);
  jane_weighed_yesterday();
  PtyOptions options = diary();
  options.program = command().string();
  PtySession session(options);
  if (layout.the_day_runs) {
    ASSERT_TRUE(session.wait_for_text("Good Morning, Jane"));
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 179 \r\n");
  } else {
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 127);
    EXPECT_EQ(session.output(),
              "korvalto: cannot start the diary's program " +
                  (command().parent_path() / "../libexec/korvalto/korvalto-day").string() +
                  ": Permission denied\r\n");
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
  }
  EXPECT_FALSE(std::filesystem::exists(directory / "STRAY.RAN")) << "the stray program ran";
}

INSTANTIATE_TEST_SUITE_P(Layouts, DayProgramRun, ::testing::ValuesIn(layouts), words_name<Layout>);

}  // namespace
}  // namespace korvalto::e2e
