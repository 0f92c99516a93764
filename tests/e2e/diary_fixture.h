#pragma once

#include <gtest/gtest.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "e2e/pty_session.h"

namespace korvalto::e2e {

// The program the runs start: the built korvalto command, or one built for another CPU. That
// one is named by KORVALTO_E2E_PROGRAM, started through the words of KORVALTO_E2E_RUN_PREFIX
// (its emulator and the emulator's options), and given its date by KORVALTO_E2E_DATE_LIBRARY
// (fixed_date.cpp built for its CPU) in place of this machine's libfaketime.
struct ProgramUnderTest {
  std::string program = KORVALTO_PROGRAM_PATH;
  std::vector<std::string> run_prefix;
  // Found when the build was configured; empty when faketime is not installed.
  std::string date_library = KORVALTO_FAKETIME_LIBRARY;

  static const ProgramUnderTest& chosen() {
    static const ProgramUnderTest under_test = [] {
      ProgramUnderTest chosen;
      if (const char* other = std::getenv("KORVALTO_E2E_PROGRAM")) {
        chosen.program = other;
        const char* prefix = std::getenv("KORVALTO_E2E_RUN_PREFIX");
        std::istringstream words(prefix != nullptr ? prefix : "");
        for (std::string word; words >> word;) chosen.run_prefix.push_back(word);
        const char* date = std::getenv("KORVALTO_E2E_DATE_LIBRARY");
        chosen.date_library = date != nullptr ? date : "";
      }
      return chosen;
    }();
    return under_test;
  }
};

// The built diary in a scratch directory of its own, on 7 March 2027 (faketime, with the
// monotonic clock left alone so that pauses still run).
class DiaryRun : public ::testing::Test {
 protected:
  static constexpr const char* today = "03-07-2027";
  static constexpr const char* yesterday = "03-06-2027";
  const std::string faketime_library = ProgramUnderTest::chosen().date_library;

  std::filesystem::path directory;

  void SetUp() override {
    if (faketime_library.empty()) {
      GTEST_SKIP() << "libfaketime was not found when the build was configured (Debian package "
                      "faketime): a dated run cannot be made";
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "korvalto-e2e-XXXXXX").string();
    ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
    directory = pattern;
  }
  void TearDown() override {
    if (!directory.empty()) std::filesystem::remove_all(directory);
    if (!copies_for_nobody.empty()) std::filesystem::remove_all(copies_for_nobody);
  }

  void write(const std::string& name, const std::string& bytes) {
    std::ofstream(directory / name, std::ios::binary) << bytes;
  }
  std::string read(const std::string& name) const {
    std::ifstream in(directory / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  // The names in the diary's directory, sorted.
  std::vector<std::string> names() const {
    std::vector<std::string> found;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }
  // Every ordinary file of the diary's directory, by name, with its bytes.
  using Files = std::map<std::string, std::string>;
  Files all_files() const {
    Files all;
    for (const std::string& name : names()) {
      if (std::filesystem::is_regular_file(directory / name)) all[name] = read(name);
    }
    return all;
  }
  void configure_jane(const std::string& colour_flag = " 1 ") {
    write("KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n" + colour_flag + "\r\n");
  }

  // CI runs as root, whom no permission bit stops: there `options` run the diary as the user
  // nobody, through setpriv. The preloaded libraries go into the diary alone (libfaketime set
  // up by root would keep its shared memory out of nobody's reach). The build tree may lie
  // where nobody may enter (a clone in root's home or in a directory of mode 700), so nobody
  // runs copies of the programs and the libraries, made in a directory open to all. Elsewhere
  // the options stay.
  PtyOptions run_as_nobody(PtyOptions options) {
    if (::geteuid() != 0) return options;
    const std::string program = copy_for_nobody(options.program);
    // The command starts the day's program that stands beside it.
    copy_for_nobody(KORVALTO_DAY_PROGRAM_PATH);
    std::string preload;
    std::string_view libraries = options.preload;
    while (!libraries.empty()) {
      const std::string_view library = libraries.substr(0, libraries.find(':'));
      libraries.remove_prefix(std::min(libraries.size(), library.size() + 1));
      if (library.empty()) continue;
      preload += (preload.empty() ? "" : ":") + copy_for_nobody(std::string(library));
    }
    std::vector<std::string> arguments = {"--reuid=nobody", "--regid=nogroup",
                                          "--clear-groups", "--",
                                          "/usr/bin/env",   "LD_PRELOAD=" + preload};
    arguments.insert(arguments.end(), options.run_prefix.begin(), options.run_prefix.end());
    arguments.push_back(program);
    arguments.insert(arguments.end(), options.arguments.begin(), options.arguments.end());
    options.arguments = arguments;
    options.program = "/usr/bin/setpriv";
    options.run_prefix.clear();
    options.preload.clear();
    return options;
  }

  // A copy of the file `path` that everyone may read and run, and its path.
  std::string copy_for_nobody(const std::string& path) {
    namespace fs = std::filesystem;
    if (copies_for_nobody.empty()) {
      std::string pattern = (fs::temp_directory_path() / "korvalto-nobody-XXXXXX").string();
      EXPECT_NE(::mkdtemp(pattern.data()), nullptr);
      copies_for_nobody = pattern;
      fs::permissions(copies_for_nobody, fs::perms::owner_all | fs::perms::group_read |
                                             fs::perms::group_exec | fs::perms::others_read |
                                             fs::perms::others_exec);
    }
    const fs::path copy = copies_for_nobody / fs::path(path).filename();
    fs::copy_file(path, copy, fs::copy_options::overwrite_existing);
    fs::permissions(copy, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                              fs::perms::others_read | fs::perms::others_exec);
    return copy.string();
  }
  std::filesystem::path copies_for_nobody;

  // Jane's diary last weighed on a day that is past on the real date too, run without
  // faketime, so that a signal sent to the session reaches the program alone.
  static constexpr const char* past_history = "01-01-2020\r\n 180 \r\n";
  PtyOptions diary_of_a_past_day() {
    configure_jane();
    write("KORVALTO.DAT", past_history);
    PtyOptions options = diary();
    options.preload.clear();
    return options;
  }

  // Jane's diary, last weighed yesterday at 180, with the backup of the day before.
  void jane_weighed_yesterday() {
    configure_jane();
    write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
    write("KORVALT2.DAT", "03-05-2027\r\n");
  }

  PtyOptions diary() const { return diary_on("2027-03-07"); }
  // The diary at `time` of `date` ("2027-01-01", "23:59:57"), eight in the morning unless said:
  // its clock starts there as the program starts and runs on.
  PtyOptions diary_on(const std::string& date, const std::string& time = "08:00:00") const {
    PtyOptions options;
    options.program = ProgramUnderTest::chosen().program;
    options.run_prefix = ProgramUnderTest::chosen().run_prefix;
    options.working_directory = directory.string();
    options.preload = faketime_library;
    options.environment = {{"FAKETIME", "@" + date + " " + time},
                           {"FAKETIME_DONT_FAKE_MONOTONIC", "1"}};
    return options;
  }

  // Answers the first run's questions (Jane, 5, Fat Albert, 150, 1 for colour), each once it is
  // asked, up to the present weight's prompt.
  static void answer_up_to_the_present_weight(PtySession& session) {
    answer_the_first_five(session);
    ASSERT_TRUE(session.wait_for_text("What is your present weight?")) << session.screen_text();
  }
  static void answer_the_first_five(PtySession& session) {
    // The screen's text is read without the blanks that end a row: each prompt without its own.
    const std::pair<const char*, const char*> answers[] = {
        {"Please enter name you are called.", "Jane"},
        {"wearing clothes and not wearing clothes.", "5"},
        {"who you wouldn't want to be like.", "Fat Albert"},
        {"Enter your GOAL weight.", "150"},
        {"If you have a Color monitor enter 1", "1"},
    };
    for (const auto& [prompt, answer] : answers) {
      ASSERT_TRUE(session.wait_for_text(prompt)) << session.screen_text();
      session.type(std::string(answer) + "\r");
    }
  }

  // The glyphs of `count` cells of `row` from `column` on.
  static std::string cells(const PtySession& session, int row, int column, int count) {
    std::string text;
    for (int c = column; c < column + count; ++c) text += session.cell(row, c).glyph;
    return text;
  }

  static void expect_terminal_given_back(const PtySession& session) {
    EXPECT_TRUE(session.cursor_visible());
    EXPECT_TRUE(session.pen_is_default());
    const termios modes = session.modes();
    EXPECT_TRUE(modes.c_lflag & ICANON);
    EXPECT_TRUE(modes.c_lflag & ECHO);
  }
};

}  // namespace korvalto::e2e
