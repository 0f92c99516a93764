#include <optional>
#include <string>
#include <vector>

#include "diary/day_fixture.h"
#include "diary/first_run_files.h"

namespace korvalto::diary {
namespace {

// No configuration: the first run's questionnaire, answered line by line.
class FirstRunTest : public DayTest {
 protected:
  // Types the six answers; the last one is the present weight.
  void answer(const std::string& present_weight = "180") {
    keys.type("Jane\r5\rFat Albert\r150\r1\r" + present_weight + "\r");
  }

  static std::string configuration(const std::string& name = "Jane") {
    return name +
           "\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n"
           "You may change this file using an ASCII Editor.\r\n"
           "Line 1 is the name you wish the program to call you.\r\n"
           "Line 2 is the difference in weight between clothes on and naked.\r\n"
           "Line 3 is the name of a fat person, one you wouldn't want to look like.\r\n"
           "Line 4 is your GOAL weight.\r\n"
           "Line 5 is 0 for Mono monitor, 1 for color monitor.\r\n"
           "\r\n\r\n" +
           publisher_block() +
           "\r\n"
           " Please send a donation of $1 for each pound you need to lose...\r\n"
           "\r\n";
  }
  static std::string publisher_block() {
    const std::string margin(26, ' ');
    return margin + "The KORVALTO project\r\n" + margin +
           "A daily weight diary for the terminal\r\n" + margin +
           "Published in the KORVALTO source repository\r\n";
  }
};

TEST_F(FirstRunTest, SixAnswersMakeTheWholeDiary) {
  answer();
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(files.bytes("KORVALTO.CFG"), configuration());
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            std::string(today) + "\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n");
  EXPECT_EQ(files.bytes("KORVALT2.DAT"), std::string(today) + "\r\n");
  EXPECT_EQ(files.names(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.CFG", "KORVALTO.CSV",
                                                     "KORVALTO.DAT"}));
  EXPECT_EQ(files.bytes("KORVAYR.DAT"), std::nullopt);
  // Once the screen is given back, two lines say what was made.
  EXPECT_EQ(process.standard_output,
            "korvalto: a new diary in /home/jane/diary\n"
            "korvalto: the first weigh-in is tomorrow. See korvalto --help.\n");
}

// "Error number =  53" shows for a moment, then the clear; with no bad entry the last line end
// scrolls the banner away and leaves the cursor at row 24, column 1.
TEST_F(FirstRunTest, TheQuestionnaireFillsTheScreenFromTheTop) {
  std::vector<platform::Cell> before_the_clear;
  clock.on_pause = [&] {
    if (before_the_clear.empty()) before_the_clear = display.last_cells;
  };
  answer();
  run();
  EXPECT_EQ(text_of(row_of(before_the_clear, 12), 1, 80), "Error number =  53");
  EXPECT_EQ(text_at(1, 1, 80), "");  // the banner's blank line, now on top
  EXPECT_EQ(text_at(2, 1, 80), "Please answer these questions to create a config file...");
  EXPECT_EQ(text_at(4, 1, 80), "Please enter name you are called. Jane");
  EXPECT_EQ(text_at(5, 1, 80), "Enter difference in your weight between");
  EXPECT_EQ(text_at(6, 1, 80), "wearing clothes and not wearing clothes. 5");
  EXPECT_EQ(text_at(8, 1, 80), "who you wouldn't want to be like. Fat Albert");
  EXPECT_EQ(text_at(9, 1, 80), "Enter your GOAL weight. 150");
  EXPECT_EQ(text_at(10, 1, 80), "If you have a Color monitor enter 1 1");
  EXPECT_EQ(text_at(13, 1, 80), "Creating your config file, KORVALTO.CFG.");
  EXPECT_EQ(text_at(17, 1, 80), "                          The KORVALTO project");
  EXPECT_EQ(text_at(21, 1, 80), " Please send a donation of $1 for each pound you need to lose...");
  EXPECT_EQ(text_at(23, 1, 80), "What is your present weight? 180");
  EXPECT_EQ(display.last_cursor_row, 24);
  EXPECT_EQ(display.last_cursor_column, 1);
  EXPECT_EQ(attribute(1, 1), 0x07);  // the start colours
}

// A name with a comma is written in quotes, and the next day reads it back whole.
TEST_F(FirstRunTest, ANameWithACommaIsWrittenInQuotesAndReadBackWhole) {
  keys.type("  Smith, Jane \r5\rFat Albert\r150\r1\r180\r");
  run();
  EXPECT_EQ(files.bytes("KORVALTO.CFG"), configuration("\"Smith, Jane\""));
  clock.date = {2027, 3, 8};
  keys.type("181\r");
  run();
  EXPECT_EQ(text_at(4, 30), "Good Morning, Smith, Jane");
  EXPECT_EQ(text_at(13, 14), "You are  31  pounds from your Goal of  150  pounds.");
}

// A name that no form of the file can give back is asked again: the reason on the row below
// it, then the question once more.
TEST_F(FirstRunTest, ANameNoFormCanHoldIsAskedAgainWithItsReason) {
  const struct {
    const char* what;
    std::string name, fat_person;  // the refused one, then the answer taken, as typed
    int row;                       // the refused answer's row on the last screen
    std::string prompt, shown, reason;
  } cases[] = {
      {"a Ctrl-Z",
       "Al\x1a"
       "ice\rJane",
       "Fat Albert", 2, "Please enter name you are called. ",
       "Al\x1a"
       "ice",
       "A name cannot hold a Ctrl-Z"},
      {"a double quote at the start", "  \"Jane\"\rJane", "Fat Albert", 2,
       "Please enter name you are called. ", "  \"Jane\"",
       "A name cannot hold a double quote at its start"},
      {"a double quote and a comma", "Jane", "Fat \"Al\", the big\rFat Albert", 6,
       "who you wouldn't want to be like. ", "Fat \"Al\", the big",
       "A name cannot hold both a double quote and a comma"},
      // A box piece and a sign that the file would hold as the UTF-8 of an accented letter.
      {"code page 437 that reads as UTF-8", "Jane", "\xE2\x94\x9C\xE2\x8C\x90\rFat Albert", 6,
       "who you wouldn't want to be like. ", "\xC3\xA9",
       "A name cannot hold these characters side by side"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    files = {};
    keys.type(c.name + "\r5\r" + c.fat_person + "\r150\r1\r180\r");
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(text_at(c.row, 1, 80), c.prompt + c.shown);
    EXPECT_EQ(text_at(c.row + 1, 1, 80), c.reason);
    EXPECT_EQ(text_at(c.row + 2, 1, 80).substr(0, c.prompt.size()), c.prompt);
    EXPECT_EQ(files.bytes("KORVALTO.CFG"), configuration());
  }
}

TEST_F(FirstRunTest, TheNextDaysScanFindsTheFiveWeights) {
  answer();
  run();
  clock.date = {2027, 3, 8};
  keys.type("181\r");
  EXPECT_EQ(run(), 0);
  EXPECT_EQ(text_at(11, 18), "Average weight in last 30 days  is  180");  // 1081 / 6
  EXPECT_EQ(files.bytes("KORVALTO.DAT"),
            "03-08-2027\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 181 \r\n");
  EXPECT_EQ(files.bytes("KORVALT2.DAT"),
            std::string(today) + "\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n");
}

// However the questionnaire ends before its last close, no file of the diary is created.
TEST_F(FirstRunTest, ABreakOrASignalAtThePresentWeightLeavesNoFile) {
  struct Case {
    const char* name;
    platform::Signal signal;  // none: Ctrl-C typed
    int exit_code;
  } cases[] = {{"Ctrl-C", platform::Signal::none, 130},
               {"SIGTERM", platform::Signal::terminate, 143},
               {"SIGHUP", platform::Signal::hang_up, 129}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    keys.type("Jane\r5\rFat Albert\r150\r1\r18");
    if (c.signal == platform::Signal::none) {
      keys.type("\x03");
    } else {
      keys.signal_here(process, c.signal);
    }
    EXPECT_EQ(run(), c.exit_code);
    EXPECT_EQ(files.names(), std::vector<std::string>{});
    EXPECT_EQ(files.pending_writers(), 0);
    EXPECT_EQ(process.standard_output, "");
  }
}

TEST_F(FirstRunTest, AnErrorInTheQuestionnaireGetsTheFatalReportAndLeavesNothing) {
  files.fail(testing::MemoryHostFiles::Operation::write, "KORVALTO.CFG",
             platform::HostAnswer::disk_full);
  keys.type("Jane\r5\rFat Albert\r150\r1\r");
  keys.type("x");  // the key the prompt waits for
  EXPECT_EQ(run(), 1);
  // The configuration's one block is written at its close, after the publisher's lines.
  EXPECT_EQ(text_at(18, 1, 80), " Please send a donation of $1 for each pound you need to lose...");
  const std::string report = text_at(21, 1, 80);
  EXPECT_TRUE(report.starts_with("Disk full in line 500 of module KORVALTO at address 0003:"))
      << report;
  EXPECT_EQ(text_at(23, 1, 80), "Hit any key to return to system");
  EXPECT_EQ(files.names(), std::vector<std::string>{});
  EXPECT_EQ(process.standard_output, "");
}

TEST_F(FirstRunTest, ConfigurationPresentAndNoHistoryIsAnErrorNotAFirstRun) {
  configure_jane();
  EXPECT_EQ(run(), 1);
  EXPECT_EQ(text_at(12, 1, 80), "Error number =  53");
  EXPECT_EQ(files.names(), std::vector<std::string>{"KORVALTO.CFG"});
}

// Only the configuration is missing: the weights already kept go on in the new diary.
TEST_F(FirstRunTest, AnOldDiaryKeepsItsWeights) {
  std::string forty = "02-01-2027\r\n";
  for (int i = 1; i <= 40; ++i) forty += " " + std::to_string(140 + i) + " \r\n";
  std::string latest_thirty;
  for (int i = 11; i <= 40; ++i) latest_thirty += " " + std::to_string(140 + i) + " \r\n";
  struct Case {
    const char* name;
    std::optional<std::string> history, backup;
    std::string new_history_weights;
    std::optional<std::string> new_backup;
  } cases[] = {
      {"a history", "03-01-2027\r\n 181 \r\n 182.5 \r\n", "03-01-2027\r\n",
       " 181 \r\n 182.5 \r\n 180 \r\n", "03-01-2027\r\n 181 \r\n 182.5 \r\n"},
      {"a backup alone", std::nullopt, "02-28-2027\r\n 170 \r\n", " 170 \r\n 180 \r\n",
       "02-28-2027\r\n 170 \r\n"},
      {"a history of forty weights", forty, std::nullopt, latest_thirty + " 180 \r\n", forty},
      {"a history of garbage", "not a diary\r\nat all\r\n", std::nullopt, " 180 \r\n",
       "not a diary\r\nat all\r\n"},
      // Lines the day reads as 180 and 0, as 1, 8 and 5, and as 0: none was a weight typed.
      {"a history with words and loose digits",
       "03-01-2027\r\n 181 \r\n180 lbs\r\n 1 8 5 \r\n+\r\n 182.5 \r\n", std::nullopt,
       " 181 \r\n 182.5 \r\n 180 \r\n",
       "03-01-2027\r\n 181 \r\n180 lbs\r\n 1 8 5 \r\n+\r\n 182.5 \r\n"},
      // What a first run of another day left, cut short after its backup took its place.
      {"a backup of a date and no weight", std::nullopt, "03-01-2027\r\n",
       " 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n", std::string(today) + "\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string& name : files.names()) files.remove(name);
    if (c.history) history(*c.history);
    if (c.backup) files.put("KORVALT2.DAT", *c.backup);
    answer();
    EXPECT_EQ(run(), 0);
    EXPECT_EQ(files.bytes("KORVALTO.DAT"), std::string(today) + "\r\n" + c.new_history_weights);
    EXPECT_EQ(files.bytes("KORVALT2.DAT"), c.new_backup);
    EXPECT_EQ(files.bytes("KORVALTO.CFG"), configuration());
  }
}

// A first run that ends while its files take their places (here the host refuses one of them)
// leaves its configuration staged; the next first run takes what that run put in place for the
// run's own and makes, from the same start, the very diary a run that went through makes.
TEST_F(FirstRunTest, AFirstRunEndedWhileItsFilesTakeTheirPlacesIsNoOldDiary) {
  const struct Start {
    const char* name;
    std::optional<std::string> history, backup;
    std::vector<const char*> refused;  // the files whose taking their places fails in turn
  } starts[] = {
      {"an empty directory",
       std::nullopt,
       std::nullopt,
       {"KORVALT2.DAT", "KORVALTO.DAT", "KORVALTO.CFG"}},
      {"an old history and its backup",
       "03-01-2027\r\n 181 \r\n 182.5 \r\n",
       "02-28-2027\r\n 181 \r\n",
       {"KORVALTO.DAT", "KORVALTO.CFG"}},
      {"a backup alone", std::nullopt, "02-28-2027\r\n 170 \r\n", {"KORVALTO.DAT", "KORVALTO.CFG"}},
      // It becomes the backup, and the new history holds the present weight once.
      {"a history without a weight",
       "not a diary\r\nat all\r\n",
       std::nullopt,
       {"KORVALTO.DAT", "KORVALTO.CFG"}},
  };
  const auto set_up = [this](const Start& start) {
    files = testing::MemoryHostFiles();
    if (start.history) history(*start.history);
    if (start.backup) files.put("KORVALT2.DAT", *start.backup);
  };
  for (const Start& start : starts) {
    SCOPED_TRACE(start.name);
    set_up(start);
    answer();
    ASSERT_EQ(run(), 0);
    const Files uninterrupted = all_files();
    EXPECT_EQ(uninterrupted.size(), 4u);
    for (const char* refused : start.refused) {
      SCOPED_TRACE(refused);
      set_up(start);
      files.fail(testing::MemoryHostFiles::Operation::commit, refused,
                 platform::HostAnswer::disk_full);
      answer();
      keys.type("x");  // the key the fatal report's prompt waits for
      ASSERT_EQ(run(), 1);
      EXPECT_EQ(files.bytes("KORVALTO.CFG"), std::nullopt);
      EXPECT_EQ(files.staged("KORVALTO.CFG").kind, platform::StagedKind::file);
      files.clear_failures();
      answer();
      ASSERT_EQ(run(), 0);
      EXPECT_EQ(all_files(), uninterrupted);
      EXPECT_EQ(files.staged("KORVALTO.CFG").kind, platform::StagedKind::none);
    }
  }
}

// Only what a first run writes reads as its configuration, and as its history beside the backup
// it carried: the test by which a later first run knows what a cut-short one left.
TEST_F(FirstRunTest, OnlyWhatAFirstRunWritesReadsAsItsConfigurationOrItsHistory) {
  const std::string whole = configuration();
  const std::size_t third_line = whole.find("Fat Albert");
  const struct {
    const char* what;
    std::string bytes;
    bool written_by_a_first_run;
  } configurations[] = {
      {"as written", whole, true},
      {"spaces around the name, as typed", configuration("  Lee Sam  "), true},
      {"a name with a comma, in double quotes", configuration("\"Lee, Sam\""), true},
      {"a name in double quotes it needs none", configuration("\"Jane\""), false},
      {"an empty name", configuration(""), true},
      {"empty", "", false},
      {"its first two lines", whole.substr(0, third_line), false},
      {"without its last line end", whole.substr(0, whole.size() - 2), false},
      {"a line more", whole + "\r\n", false},
      {"line feeds alone",
       [&] {
         std::string lines;
         for (const char c : whole) {
           if (c != '\r') lines += c;
         }
         return lines;
       }(),
       false},
      {"a number without its spaces", "Jane\r\n5\r\n" + whole.substr(whole.find("Fat Albert")),
       false},
      {"a word for a number", "Jane\r\n five \r\n" + whole.substr(third_line), false},
      {"an explanation line edited",
       whole.substr(0, whole.find("GOAL")) + "goal" + whole.substr(whole.find("GOAL") + 4), false},
  };
  for (const auto& c : configurations) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(first_run_configuration(c.bytes), c.written_by_a_first_run);
  }

  const std::string date = std::string(today) + "\r\n";
  const std::string five_copies = date + " 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n";
  const files::CarriedHistory two_weights{"03-01-2027", {181, 182.5F}, false};
  const files::CarriedHistory no_weight{today, {}, false};
  const files::CarriedHistory unreadable{"", {}, true};
  using enum FirstRunHistory;
  const struct {
    const char* what;
    std::string bytes;
    std::optional<files::CarriedHistory> backup;
    FirstRunHistory written;
  } histories[] = {
      {"five copies of one weight", five_copies, std::nullopt, new_diary},
      {"five copies beside a backup without a weight", five_copies, no_weight, new_diary},
      {"four copies", date + " 180 \r\n 180 \r\n 180 \r\n 180 \r\n", std::nullopt, none},
      {"five weights, one of them another", date + " 180 \r\n 180 \r\n 181 \r\n 180 \r\n 180 \r\n",
       std::nullopt, none},
      {"the backup's weights and one more", date + " 181 \r\n 182.5 \r\n 180 \r\n", two_weights,
       carried},
      {"the backup's weights and two more", date + " 181 \r\n 182.5 \r\n 180 \r\n 180 \r\n",
       two_weights, none},
      {"the backup's weights alone", date + " 181 \r\n 182.5 \r\n", two_weights, none},
      {"other weights and one more", date + " 185 \r\n 184 \r\n 180 \r\n", two_weights, none},
      {"five copies beside a backup with weights", five_copies, two_weights, none},
      {"one weight beside an unreadable backup", date + " 180 \r\n", unreadable, carried},
      {"one weight beside a backup without a weight", date + " 180 \r\n", no_weight, carried},
      {"one weight without a backup", date + " 180 \r\n", std::nullopt, none},
      {"a date of another day", "02-28-2027\r\n 181 \r\n 182.5 \r\n 180 \r\n", two_weights,
       carried},
      {"a date that is no day", "02-30-2027\r\n 181 \r\n 182.5 \r\n 180 \r\n", two_weights, none},
      {"a date without its zeros", "3-7-2027\r\n 181 \r\n 182.5 \r\n 180 \r\n", two_weights, none},
      {"a blank line", date + " 181 \r\n\r\n 182.5 \r\n 180 \r\n", two_weights, none},
      {"a weight not in the printed form", date + " 181 \r\n182.5\r\n 180 \r\n", two_weights, none},
      {"without its last line end", date + " 181 \r\n 182.5 \r\n 180 ", two_weights, none},
      {"the date alone", date, no_weight, none},
  };
  for (const auto& c : histories) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(first_run_history(c.bytes, c.backup), c.written);
  }
}

// What no cut-short first run left under the staged name: anything but a directory goes, and
// the old history and backup are carried over as where nothing has that name; a directory, or
// anything the host keeps from removal, makes the run refuse before its first question, its
// reason on standard error, every file as it was.
TEST_F(FirstRunTest, WhatNoCutShortFirstRunLeftIsClearedAwayOrRefusesTheRun) {
  const std::string old_history = "03-05-2027\r\n 185 \r\n 184 \r\n 183 \r\n";
  const std::string old_backup = "03-04-2027\r\n 186 \r\n";
  const auto set_up = [&] {
    files = testing::MemoryHostFiles();
    history(old_history);
    files.put("KORVALT2.DAT", old_backup);
  };
  set_up();
  answer();
  ASSERT_EQ(run(), 0);
  const Files carried_over = all_files();
  EXPECT_EQ(carried_over.at("KORVALTO.DAT"),
            std::string(today) + "\r\n 185 \r\n 184 \r\n 183 \r\n 180 \r\n");
  EXPECT_EQ(carried_over.at("KORVALT2.DAT"), old_history);

  const struct {
    const char* what;
    platform::StagedKind kind;
    std::string bytes;
    bool kept_from_removal;
    std::string refusal;  // empty: the run goes on
  } cases[] = {
      {"an empty file", platform::StagedKind::file, "", false, ""},
      {"a whole configuration beside another history", platform::StagedKind::file, configuration(),
       false, ""},
      {"a link or a FIFO", platform::StagedKind::other, "", false, ""},
      {"a directory", platform::StagedKind::directory, "", false,
       "korvalto: a new diary cannot be made while .KORVALTO.CFG.staged is a directory: remove "
       "it, then start korvalto again\n"},
      {"a file the host keeps", platform::StagedKind::file, "", true,
       "korvalto: a new diary cannot be made while .KORVALTO.CFG.staged cannot be removed "
       "(Path/File access error): remove it, then start korvalto again\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    set_up();
    files.put_staged("KORVALTO.CFG", c.kind, c.bytes);
    if (c.kept_from_removal) {
      files.fail(testing::MemoryHostFiles::Operation::remove_staged, "KORVALTO.CFG",
                 platform::HostAnswer::access_denied);
    }
    const Files before = all_files();
    process.standard_error.clear();
    screen_at_last_wait.clear();
    if (c.refusal.empty()) {
      answer();
      EXPECT_EQ(run(), 0);
      EXPECT_EQ(all_files(), carried_over);
      EXPECT_EQ(files.staged("KORVALTO.CFG").kind, platform::StagedKind::none);
      EXPECT_EQ(process.standard_error, "");
      continue;
    }
    EXPECT_EQ(run(), 1);
    EXPECT_EQ(process.standard_error, c.refusal);
    EXPECT_TRUE(screen_at_last_wait.empty()) << "a question was asked";
    for (int row_number = 1; row_number <= 25; ++row_number) {
      EXPECT_EQ(row(row_number).find("Please enter"), std::string::npos) << row(row_number);
    }
    EXPECT_EQ(all_files(), before);
    EXPECT_EQ(files.staged("KORVALTO.CFG").kind, c.kind);
  }
}

}  // namespace
}  // namespace korvalto::diary
