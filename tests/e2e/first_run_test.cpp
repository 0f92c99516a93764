#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "e2e/diary_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// A directory with no diary in it, or with a history and no configuration.
class FirstRun : public DiaryRun {
 protected:
  // Answers the questionnaire's first five questions.
  static void answer_the_first_five(PtySession& session) {
    const std::pair<const char*, const char*> answers[] = {
        {"Please enter name you are called. ", "Jane"},
        {"wearing clothes and not wearing clothes. ", "5"},
        {"who you wouldn't want to be like. ", "Fat Albert"},
        {"Enter your GOAL weight. ", "150"},
        {"If you have a Color monitor enter 1 ", "1"},
    };
    for (const auto& [prompt, answer] : answers) {
      // The screen's text is read without the blanks that end a row.
      ASSERT_TRUE(
          session.wait_for_text(std::string_view(prompt).substr(0, std::strlen(prompt) - 1)));
      session.type(std::string(answer) + "\r");
    }
  }
  // Answers the questionnaire up to the present weight's prompt.
  static void answer_up_to_the_present_weight(PtySession& session) {
    answer_the_first_five(session);
    ASSERT_TRUE(session.wait_for_text("What is your present weight?"));
  }
  static std::string five_times(const std::string& weight_line) {
    std::string lines;
    for (int i = 0; i < 5; ++i) lines += weight_line;
    return lines;
  }
};

TEST_F(FirstRun, SixAnswersMakeADiaryThatTheSameDayLeavesAlone) {
  {
    PtySession session(diary());
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    // The banner has scrolled away; the cursor ends at the start of row 24.
    EXPECT_EQ(session.row_text(2), "Please answer these questions to create a config file...");
    EXPECT_EQ(session.row_text(23), "What is your present weight? 180");
    EXPECT_EQ(session.cursor_row(), 24);
    EXPECT_EQ(session.cursor_column(), 1);
  }
  EXPECT_EQ(names(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.CSV",
                                               "KORVALTO.DAT"}));
  const std::string configuration = read("KORVALTO.CFG");
  EXPECT_TRUE(configuration.starts_with("Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n"));
  EXPECT_EQ(std::count(configuration.begin(), configuration.end(), '\n'), 19);
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n" + five_times(" 180 \r\n"));
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");

  PtySession again(diary());
  ASSERT_TRUE(again.wait_for_exit());
  EXPECT_EQ(again.exit_code(), 0);
  EXPECT_EQ(again.bytes_written(), 0u);
}

// The smallest terminal the diary takes (78 x 22) holds the questionnaire too: its lines
// scroll, and the diary is made.
TEST_F(FirstRun, TheQuestionnaireFitsTheSmallestTerminal) {
  PtyOptions options = diary();
  options.columns = 78;
  options.rows = 22;
  PtySession session(options);
  answer_up_to_the_present_weight(session);
  session.type("180\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(20), "What is your present weight? 180");
  EXPECT_EQ(session.row_text(18),
            " Please send a donation of $1 for each pound you need to lose...");
  EXPECT_EQ(names(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.CSV",
                                               "KORVALTO.DAT"}));
}

// Ctrl-C, SIGTERM or SIGKILL at the last prompt: nothing of the diary is created, and the
// next start asks again.
TEST_F(FirstRun, StoppedAtThePresentWeightItLeavesNothing) {
  const struct {
    const char* name;
    int signal;  // 0: Ctrl-C typed
  } stops[] = {{"Ctrl-C", 0}, {"SIGTERM", SIGTERM}, {"SIGKILL", SIGKILL}};
  for (const auto& stop : stops) {
    SCOPED_TRACE(stop.name);
    {
      PtySession session(diary());
      answer_up_to_the_present_weight(session);
      session.type("18");
      if (stop.signal == 0) {
        session.type("\x03");
        ASSERT_TRUE(session.wait_for_text("Hit any key"));
        session.pump(500ms);  // keys typed during the prompt's short pause do not count
        session.type("x");
      } else {
        session.pump(100ms);
        session.send_signal(stop.signal);
      }
      ASSERT_TRUE(session.wait_for_exit());
    }
    EXPECT_EQ(names(), std::vector<std::string>{});
    PtySession next(diary());
    ASSERT_TRUE(next.wait_for_text("Please enter name you are called."));
  }
}

// With only the configuration missing, the weights kept so far stay; a SIGKILL between two of
// the files taking their places leaves no configuration but every weight, and the next start
// asks again and carries the old history's weights over, as if the first run had never been.
TEST_F(FirstRun, AKillWhileTheFilesTakeTheirPlacesLosesNoWeight) {
  const std::string old_history = "02-20-2027\r\n 170 \r\n 171 \r\n";
  for (const char* moment : {"linkat:1", "linkat:2", "rename:1", "rename:2", "rename:3",
                             "renameat2:1", "renameat2:2", "fsync:3"}) {
    SCOPED_TRACE(moment);
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    write("KORVALTO.DAT", old_history);
    PtyOptions options = diary();
    options.preload += std::string(":") + KORVALTO_KILL_AT_PATH;
    options.environment.emplace_back("KORVALTO_KILL_AT", moment);
    {
      PtySession session(options);
      answer_up_to_the_present_weight(session);
      session.type("169\r");
      ASSERT_TRUE(session.wait_for_exit());
    }
    // The history on disk is the old one or the new one, whole.
    const std::string history = read("KORVALTO.DAT");
    const std::string new_history = std::string(today) + "\r\n 170 \r\n 171 \r\n 169 \r\n";
    ASSERT_TRUE(history == old_history || history == new_history) << history;
    if (std::filesystem::exists(directory / "KORVALTO.CFG")) {
      EXPECT_EQ(history, new_history);
      EXPECT_EQ(read("KORVALT2.DAT"), old_history);
      continue;
    }
    // No configuration: the next start asks again and goes on from the history it finds.
    PtySession next(diary());
    answer_up_to_the_present_weight(next);
    next.type("170.5\r");
    ASSERT_TRUE(next.wait_for_exit());
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 170 \r\n 171 \r\n 170.5 \r\n");
    EXPECT_EQ(read("KORVALT2.DAT"), old_history);
  }
}

// CI runs as root, which no permission stops: the run drops its privileges itself.
TEST_F(FirstRun, ADirectoryThatTakesNoFileGetsTheFatalReportAndNothingIsLeft) {
  std::filesystem::permissions(
      directory, std::filesystem::perms::owner_read | std::filesystem::perms::owner_exec |
                     std::filesystem::perms::others_read | std::filesystem::perms::others_exec);
  PtySession session(run_as_nobody(diary()));
  // The configuration is the first file, opened right after the fifth answer.
  answer_the_first_five(session);
  ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
  EXPECT_NE(session.screen_text().find("Path/File access error in line 500 of module KORVALTO at "
                                       "address 0003:"),
            std::string::npos)
      << session.screen_text();
  session.pump(500ms);
  session.type("x");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 1);
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
  EXPECT_EQ(names(), std::vector<std::string>{});
}

}  // namespace
}  // namespace korvalto::e2e
