#include <sys/stat.h>

#include <algorithm>
#include <csignal>
#include <fstream>
#include <iterator>
#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// A directory with no diary in it, or with a history and no configuration.
class FirstRun : public DiaryRun {
 protected:
  static std::string five_times(const std::string& weight_line) {
    std::string lines;
    for (int i = 0; i < 5; ++i) lines += weight_line;
    return lines;
  }
};

TEST_F(FirstRun, SixAnswersMakeADiaryThatTheSameDayLeavesAlone) {
  {
    PtyOptions options = diary();
    options.environment.emplace_back("HOME", directory.string());
    PtySession session(options);
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    // The banner has scrolled away and the run's cursor ended at the start of row 24, where
    // the two lines that follow the run stand, a row each: the second scrolls the screen up by
    // one more.
    EXPECT_EQ(session.row_text(1), "Please answer these questions to create a config file...");
    EXPECT_EQ(session.row_text(22), "What is your present weight? 180");
    EXPECT_EQ(session.row_text(23), "korvalto: a new diary in ~");
    EXPECT_EQ(session.row_text(24),
              "korvalto: the first weigh-in is tomorrow. See korvalto --help.");
    EXPECT_EQ(session.cursor_row(), 25);
    EXPECT_EQ(session.cursor_column(), 1);
    expect_terminal_given_back(session);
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

// The line after the first run names the diary's directory, the home directory as "~", every
// character as its glyph: nothing of the name reaches the terminal as a control.
TEST_F(FirstRun, TheLineAfterItSaysWhereTheNewDiaryIs) {
  const struct {
    const char* subdirectory;  // the diary's, in the scratch directory
    bool home_above;           // HOME is the scratch directory
    const char* shown;         // after the scratch directory or "~"
  } cases[] = {
      {"diary", true, "/diary"},
      {"diary", false, "/diary"},
      {"p\xc3\xa4iv\xc3\xa4kirja", true, "/p\xc3\xa4iv\xc3\xa4kirja"},
      {"title\x1b]0;owned\x07", true, "/title\xe2\x86\x90]0;owned\xe2\x80\xa2"},
      {"\x1b[2J\x1b[H", true, "/\xe2\x86\x90[2J\xe2\x86\x90[H"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.shown);
    const std::filesystem::path diary_directory = directory / c.subdirectory;
    std::filesystem::create_directory(diary_directory);
    PtyOptions options = diary();
    options.columns = 132;  // the whole path on one row
    options.working_directory = diary_directory.string();
    options.environment.emplace_back("HOME", c.home_above ? directory.string() : "/nonexistent");
    PtySession session(options);
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.row_text(22), "What is your present weight? 180");
    EXPECT_EQ(session.row_text(23), "korvalto: a new diary in " +
                                        (c.home_above ? std::string("~") : directory.string()) +
                                        c.shown);
    EXPECT_EQ(session.row_text(24),
              "korvalto: the first weigh-in is tomorrow. See korvalto --help.");
    EXPECT_EQ(session.title_changes(), 0);
    EXPECT_TRUE(std::filesystem::exists(diary_directory / "KORVALTO.CFG"));
    std::filesystem::remove_all(diary_directory);
  }
}

// With standard output in a file the line goes there, alone, and the screen stays the
// terminal's.
TEST_F(FirstRun, TheLineAfterItGoesToStandardOutput) {
  const std::filesystem::path diary_directory = directory / "diary";
  std::filesystem::create_directory(diary_directory);
  PtyOptions options = diary();
  options.working_directory = diary_directory.string();
  options.standard_output_file = (directory / "standard-output").string();
  options.environment.emplace_back("HOME", directory.string());
  PtySession session(options);
  answer_up_to_the_present_weight(session);
  session.type("180\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(23), "What is your present weight? 180");
  EXPECT_EQ(session.row_text(24), "");
  EXPECT_EQ(read("standard-output"),
            "korvalto: a new diary in ~/diary\n"
            "korvalto: the first weigh-in is tomorrow. See korvalto --help.\n");
}

// The smallest terminal the diary takes (78 x 22) holds the questionnaire too: its lines
// scroll, and the diary is made. The two lines after the run fit its rows, the second
// scrolling the screen up by one more.
TEST_F(FirstRun, TheQuestionnaireFitsTheSmallestTerminal) {
  PtyOptions options = diary();
  options.columns = 78;
  options.rows = 22;
  options.environment.emplace_back("HOME", directory.string());
  PtySession session(options);
  answer_up_to_the_present_weight(session);
  session.type("180\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.row_text(19), "What is your present weight? 180");
  EXPECT_EQ(session.row_text(17),
            " Please send a donation of $1 for each pound you need to lose...");
  EXPECT_EQ(session.row_text(20), "korvalto: a new diary in ~");
  EXPECT_EQ(session.row_text(21), "korvalto: the first weigh-in is tomorrow. See korvalto --help.");
  EXPECT_EQ(session.cursor_row(), 22);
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
        ASSERT_TRUE(session.type_until_exit("x"));
      } else {
        session.pump(100ms);
        session.send_signal(stop.signal);
      }
      ASSERT_TRUE(session.wait_for_exit());
      EXPECT_EQ(session.screen_text().find("a new diary"), std::string::npos);
    }
    EXPECT_EQ(names(), std::vector<std::string>{});
    PtySession next(diary());
    ASSERT_TRUE(next.wait_for_text("Please enter name you are called."));
  }
}

// With only the configuration missing, the weights kept so far stay; a SIGKILL between two of
// the files taking their places leaves no configuration but every weight, and the next start
// asks again and carries the old history's weights over, as if the first run had never been.
// One moment a case, so that they run side by side.
class FirstRunKilled : public FirstRun, public ::testing::WithParamInterface<const char*> {};

TEST_P(FirstRunKilled, WhileTheFilesTakeTheirPlacesLosesNoWeight) {
  const std::string old_history = "02-20-2027\r\n 170 \r\n 171 \r\n";
  write("KORVALTO.DAT", old_history);
  {
    PtySession session(killed_at(diary(), GetParam()));
    answer_up_to_the_present_weight(session);
    session.type("169\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_signal(), SIGKILL) << "the run never came to " << GetParam();
  }
  // The history on disk is the old one or the new one, whole.
  const std::string history = read("KORVALTO.DAT");
  const std::string new_history = std::string(today) + "\r\n 170 \r\n 171 \r\n 169 \r\n";
  ASSERT_TRUE(history == old_history || history == new_history) << history;
  if (std::filesystem::exists(directory / "KORVALTO.CFG")) {
    EXPECT_EQ(history, new_history);
    EXPECT_EQ(read("KORVALT2.DAT"), old_history);
    return;
  }
  // No configuration: the next start asks again and goes on from the history it finds.
  PtySession next(diary());
  answer_up_to_the_present_weight(next);
  next.type("170.5\r");
  ASSERT_TRUE(next.wait_for_exit());
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 170 \r\n 171 \r\n 170.5 \r\n");
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
}

INSTANTIATE_TEST_SUITE_P(AtEveryPlaceTaken, FirstRunKilled,
                         ::testing::Values("linkat:1", "linkat:2", "rename:1", "rename:2",
                                           "rename:3", "renameat2:1", "fsync:3"),
                         moment_name);

// A first run beside an old diary finds something under the name at which a first run keeps
// its configuration while its files take their places, where no first run of this diary left
// it: no cut-short first run. A file of any kind there is cleared away, never read through a
// link nor opened as a FIFO, and the run carries the old diary over: it makes, byte for byte,
// the files a run with nothing of that name makes. A directory there, which the run cannot
// clear, makes it refuse before its first question, in one line on standard error once the
// terminal is given back, every file as it was; once the directory is gone, the next start
// makes the diary.
enum class StagedShape {
  empty_file,
  partial_configuration,
  whole_configuration,
  directory,
  link_to_a_whole_configuration,
  dangling_link,
  fifo,
};

struct StagedNameCase {
  const char* what;
  StagedShape shape;
  const char* history;  // the old diary's, beside it
  const char* backup;
};

void PrintTo(const StagedNameCase& c, std::ostream* out) {
  *out << c.what;
}

constexpr const char* history_185_184_183 = "03-05-2027\r\n 185 \r\n 184 \r\n 183 \r\n";
constexpr const char* backup_186 = "03-04-2027\r\n 186 \r\n";
// A history that a first run which carried that backup over would have written (the backup's
// weight, then its present weight once): a configuration read through the link would take it
// for that run's own, and its 175 would be lost.
constexpr const char* history_like_a_first_runs = "03-05-2027\r\n 186 \r\n 175 \r\n";

const StagedNameCase staged_name_cases[] = {
    {"an empty file", StagedShape::empty_file, history_185_184_183, backup_186},
    {"a partial configuration", StagedShape::partial_configuration, history_185_184_183,
     backup_186},
    {"a whole configuration that disagrees with the history", StagedShape::whole_configuration,
     history_185_184_183, backup_186},
    {"a directory", StagedShape::directory, history_185_184_183, backup_186},
    {"a link to a whole configuration elsewhere", StagedShape::link_to_a_whole_configuration,
     history_like_a_first_runs, backup_186},
    {"a dangling link", StagedShape::dangling_link, history_185_184_183, backup_186},
    {"a FIFO", StagedShape::fifo, history_185_184_183, backup_186},
};

class FirstRunBesideAStagedName : public FaultRun,
                                  public ::testing::WithParamInterface<StagedNameCase> {
 protected:
  static constexpr const char* staged_name = ".KORVALTO.CFG.korvalto-staged";
  // Every name of the directory, hidden ones included, with what it is: an ordinary file's
  // bytes, a link's target; a FIFO is never opened.
  using Files = std::map<std::string, std::string>;

  void TearDown() override {
    std::filesystem::remove_all(elsewhere());
    std::filesystem::remove(errors_file());
    FaultRun::TearDown();
  }

  // Outside the diary's directory: the file a link leads to, and the run's standard error.
  std::filesystem::path elsewhere() const {
    return directory.parent_path() / (directory.filename().string() + "-elsewhere");
  }
  std::filesystem::path errors_file() const {
    return directory.parent_path() / (directory.filename().string() + "-errors");
  }
  std::string read_errors() const {
    std::ifstream in(errors_file(), std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  Files files_here() const {
    Files files;
    for (const std::string& name : names()) {
      const std::filesystem::path path = directory / name;
      const std::filesystem::file_status status = std::filesystem::symlink_status(path);
      if (std::filesystem::is_regular_file(status)) {
        files[name] = "file: " + read(name);
      } else if (std::filesystem::is_symlink(status)) {
        files[name] = "link to " + std::filesystem::read_symlink(path).string();
      } else if (std::filesystem::is_directory(status)) {
        files[name] = "directory";
      } else {
        files[name] = "something else";
      }
    }
    return files;
  }

  void set_up_the_old_diary() {
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      std::filesystem::remove_all(entry.path());
    }
    write("KORVALTO.DAT", GetParam().history);
    write("KORVALT2.DAT", GetParam().backup);
  }

  // Puts the case's shape under the staged name, `configuration` being a whole one as a first
  // run writes it.
  void put_the_staged_name(const std::string& configuration) {
    const std::filesystem::path staged = directory / staged_name;
    std::filesystem::create_directory(elsewhere());
    switch (GetParam().shape) {
      case StagedShape::empty_file:
        write(staged_name, "");
        break;
      case StagedShape::partial_configuration: {
        std::size_t end = 0;
        for (int line = 0; line < 3; ++line) end = configuration.find('\n', end) + 1;
        write(staged_name, configuration.substr(0, end));
        break;
      }
      case StagedShape::whole_configuration:
        write(staged_name, configuration);
        break;
      case StagedShape::directory:
        std::filesystem::create_directory(staged);
        break;
      case StagedShape::link_to_a_whole_configuration:
        std::ofstream(elsewhere() / "KORVALTO.CFG", std::ios::binary) << configuration;
        std::filesystem::create_symlink(elsewhere() / "KORVALTO.CFG", staged);
        break;
      case StagedShape::dangling_link:
        std::filesystem::create_symlink(elsewhere() / "missing", staged);
        break;
      case StagedShape::fifo:
        ASSERT_EQ(::mkfifo(staged.c_str(), 0666), 0);
        break;
    }
  }

  // The first run answered Jane, 5, Fat Albert, 150, 1 and 180, to its end.
  void first_run(const PtyOptions& options) {
    PtySession session(options);
    answer_up_to_the_present_weight(session);
    session.type("180\r");
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
  }
};

TEST_P(FirstRunBesideAStagedName, KeepsEveryOldWeightOrRefusesAtItsStart) {
  // What a first run makes of this old diary where nothing has the staged name: the old
  // history carried over and made the backup.
  set_up_the_old_diary();
  first_run(diary());
  const Files made = files_here();
  std::string carried = GetParam().history;
  carried = carried.substr(carried.find('\n') + 1);
  EXPECT_EQ(made.at("KORVALTO.DAT"),
            "file: " + std::string(today) + "\r\n" + carried + " 180 \r\n");
  EXPECT_EQ(made.at("KORVALT2.DAT"), "file: " + std::string(GetParam().history));
  EXPECT_EQ(made.size(), 4u);
  const std::string configuration = read("KORVALTO.CFG");

  set_up_the_old_diary();
  put_the_staged_name(configuration);
  const Files before = files_here();
  PtyOptions options = diary();
  options.standard_error_file = errors_file().string();
  if (GetParam().shape != StagedShape::directory) {
    first_run(options);
    EXPECT_EQ(files_here(), made);
    EXPECT_EQ(read_errors(), "");
    if (GetParam().shape == StagedShape::link_to_a_whole_configuration) {
      std::ifstream in(elsewhere() / "KORVALTO.CFG", std::ios::binary);
      const std::string linked{std::istreambuf_iterator<char>(in),
                               std::istreambuf_iterator<char>()};
      EXPECT_EQ(linked, configuration);
    }
    return;
  }
  {
    PtySession session(options);
    finish(session);
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(session.output().find("Please enter name you are called."), std::string::npos)
        << session.screen_text();
    expect_terminal_given_back(session);
  }
  EXPECT_EQ(read_errors(),
            "korvalto: a new diary cannot be made while .KORVALTO.CFG.korvalto-staged is a "
            "directory: remove it, then start korvalto again\n");
  EXPECT_EQ(files_here(), before);
  std::filesystem::remove(directory / staged_name);
  first_run(diary());
  EXPECT_EQ(files_here(), made);
}

INSTANTIATE_TEST_SUITE_P(Shapes, FirstRunBesideAStagedName, ::testing::ValuesIn(staged_name_cases),
                         words_name<StagedNameCase>);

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
  EXPECT_EQ(session.screen_text().find("a new diary"), std::string::npos);
  std::filesystem::permissions(directory, std::filesystem::perms::owner_all);
  EXPECT_EQ(names(), std::vector<std::string>{});
}

// Names typed at the first run: taken, each reads back as typed on the next day (the spaces
// around it aside); refused, its reason stands on the row below it and the question is asked
// again, which the next answer ("Jane", "Fat Albert") then takes.
enum class Refused { neither, name, fat_person };

struct TypedName {
  const char* what;
  std::string name, fat_person;  // as typed, UTF-8 for the letters beyond ASCII
  Refused refused;
  std::string reason;            // shown for the refused one
  std::string greeting, called;  // the next day: the name greeted, the fat person's name shown
};

void PrintTo(const TypedName& typed, std::ostream* out) {
  *out << typed.what;
}

const TypedName typed_names[] = {
    {"a comma in the name", "Lee, Sam", "Fat Albert", Refused::neither, "", "Lee, Sam",
     "Fat Albert"},
    {"a comma in the fat person's name", "Jane", "Al, big", Refused::neither, "", "Jane",
     "Al, big"},
    {"spaces around a name with a comma", "  Lee, Sam  ", "Fat Albert", Refused::neither, "",
     "Lee, Sam", "Fat Albert"},
    {"double quotes inside", "Jane \"JJ\" Doe", "Al \"Big\"", Refused::neither, "",
     "Jane \"JJ\" Doe", "Al \"Big\""},
    {"letters beyond ASCII beside a comma", "Zo\xC3\xAB, M\xC3\xBCller", "\xC3\x89mile, A",
     Refused::neither, "", "Zo\xC3\xAB, M\xC3\xBCller", "\xC3\x89mile, A"},
    {"control characters with glyphs", "Al\x01ice",
     "Fat\x16"
     "Al",
     Refused::neither, "", "Al\xE2\x98\xBAice",
     "Fat\xE2\x96\xAC"
     "Al"},
    {"an empty name", "", "Fat Albert", Refused::neither, "", "", "Fat Albert"},
    {"a Ctrl-Z in the name",
     "Al\x1a"
     "ice",
     "Fat Albert", Refused::name, "A name cannot hold a Ctrl-Z", "Jane", "Fat Albert"},
    {"a double quote at the start of the name", "\"Jane\"", "Fat Albert", Refused::name,
     "A name cannot hold a double quote at its start", "Jane", "Fat Albert"},
    {"a double quote at the start of the fat person's name", "Jane", "  \"Big\" Al",
     Refused::fat_person, "A name cannot hold a double quote at its start", "Jane", "Fat Albert"},
    {"a double quote and a comma", "Jane", "Al \"Big\", Bo", Refused::fat_person,
     "A name cannot hold both a double quote and a comma", "Jane", "Fat Albert"},
    // A box piece and a sign, which the file would hold as the UTF-8 of an accented letter.
    {"characters that would read back as another", "\xE2\x94\x9C\xE2\x8C\x90", "Fat Albert",
     Refused::name, "A name cannot hold these characters side by side", "Jane", "Fat Albert"},
};

// How many cells `text` takes: its characters, not its bytes.
int glyph_count(const std::string& text) {
  return static_cast<int>(std::count_if(text.begin(), text.end(), [](char c) {
    return (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  }));
}

class TypedNameRun : public FirstRun, public ::testing::WithParamInterface<TypedName> {
 protected:
  // Types `answer` at the question `prompt`. When it is to be refused: its reason on the row
  // below it, the question again below that, and `instead` typed there.
  static void answer_name(PtySession& session, const std::string& prompt, const std::string& answer,
                          bool refused, const std::string& reason, const std::string& instead) {
    const std::string question = prompt.substr(0, prompt.size() - 1);  // as the screen shows it
    ASSERT_TRUE(session.wait_for_text(question));
    session.type(answer + "\r");
    if (!refused) return;
    ASSERT_TRUE(session.wait_for_text(reason)) << session.screen_text();
    int row = 2;
    while (row < 24 && session.row_text(row) != reason) ++row;
    EXPECT_TRUE(session.row_text(row - 1).starts_with(prompt)) << session.screen_text();
    EXPECT_EQ(session.row_text(row + 1), question) << session.screen_text();
    session.type(instead + "\r");
  }
};

TEST_P(TypedNameRun, ReadsBackAsTypedOrIsAskedAgain) {
  const TypedName& typed = GetParam();
  {
    PtySession session(diary());
    answer_name(session, "Please enter name you are called. ", typed.name,
                typed.refused == Refused::name, typed.reason, "Jane");
    ASSERT_TRUE(session.wait_for_text("wearing clothes and not wearing clothes."));
    session.type("5\r");
    answer_name(session, "who you wouldn't want to be like. ", typed.fat_person,
                typed.refused == Refused::fat_person, typed.reason, "Fat Albert");
    ASSERT_TRUE(session.wait_for_text("Enter your GOAL weight."));
    session.type("150\r");
    ASSERT_TRUE(session.wait_for_text("If you have a Color monitor enter 1"));
    session.type("1\r");
    ASSERT_TRUE(session.wait_for_text("What is your present weight?"));
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
  }
  PtySession session(diary_on("2027-03-08"));
  ASSERT_TRUE(session.wait_for_text("? ")) << session.screen_text();
  const std::string greeting = "Good Morning, " + typed.greeting;
  EXPECT_EQ(cells(session, 4, 30, glyph_count(greeting) + 1), greeting + " ");
  session.type("181\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 0);
  // The goal, the fifth item after the name, is the goal typed: no item shifted.
  EXPECT_EQ(cells(session, 13, 14, 51), "You are  31  pounds from your Goal of  150  pounds.");
  const std::string called = " You can't keep this up or  I'll call you " + typed.called;
  EXPECT_EQ(cells(session, 16, 15, glyph_count(called) + 1), called + " ");
}

INSTANTIATE_TEST_SUITE_P(Names, TypedNameRun, ::testing::ValuesIn(typed_names),
                         words_name<TypedName>);

}  // namespace
}  // namespace korvalto::e2e
