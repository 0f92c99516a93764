// KORVALTO_DIR, the built program in a pseudo-terminal: every start works on the diary in the
// directory it names, as if started there, and makes nothing where it was started; a name
// that is no directory it can enter is refused by every start in one line, with nothing made.
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "e2e/fault_fixture.h"
#include "long_view/journal.h"
#include "long_view/trend_report.h"

namespace korvalto::e2e {
namespace {

namespace fs = std::filesystem;

// How the start names the diary's directory (the fixture's directory).
enum class Naming {
  absolute,  // KORVALTO_DIR is its absolute name, the start made in a directory beside it
  relative,  // KORVALTO_DIR is its name from there, "../../korvalto-e2e-..."
  empty,     // KORVALTO_DIR is empty, the start made in the diary's directory itself
};

// A start with the diary's directory named one way, and what it does there.
enum class Start { day, same_day, first_run, again, trend, csv };

struct NamedStart {
  const char* what;  // also the case's name
  Start start;
  Naming naming;
};

const NamedStart named_starts[] = {
    {"a day by its absolute name", Start::day, Naming::absolute},
    {"a day by its relative name", Start::day, Naming::relative},
    {"a day with KORVALTO_DIR empty", Start::day, Naming::empty},
    {"a same day start by its absolute name", Start::same_day, Naming::absolute},
    {"a same day start by its relative name", Start::same_day, Naming::relative},
    {"a same day start with KORVALTO_DIR empty", Start::same_day, Naming::empty},
    {"a first run by its absolute name", Start::first_run, Naming::absolute},
    {"a first run by its relative name", Start::first_run, Naming::relative},
    {"again by its absolute name", Start::again, Naming::absolute},
    {"again by its relative name", Start::again, Naming::relative},
    {"the trend by its absolute name", Start::trend, Naming::absolute},
    {"the trend by its relative name", Start::trend, Naming::relative},
    {"the csv by its absolute name", Start::csv, Naming::absolute},
    {"the csv by its relative name", Start::csv, Naming::relative},
};

void PrintTo(const NamedStart& start, std::ostream* out) {
  *out << start.what;
}

// The fixture's directory holds the diary (or, for a refusal, what KORVALTO_DIR names); the
// starts are made in an empty directory beside it, where nothing may appear.
class DiaryDirectoryRun : public FaultRun {
 protected:
  void SetUp() override {
    FaultRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A level deeper than the diary's directory: a relative name taken again from inside the
    // diary's directory would name another.
    start_root = directory.parent_path() / (directory.filename().string() + "-start");
    elsewhere = start_root / "here";
    ASSERT_TRUE(fs::create_directories(elsewhere));
    // The view's output goes to a file beside both, in neither.
    output_file = directory.parent_path() / (directory.filename().string() + "-output");
  }
  void TearDown() override {
    if (!start_root.empty()) fs::remove_all(start_root);
    if (!output_file.empty()) fs::remove(output_file);
    FaultRun::TearDown();
  }

  // The names in the start's directory, sorted, hidden ones included.
  std::vector<std::string> names_elsewhere() const {
    std::vector<std::string> found;
    for (const auto& entry : fs::directory_iterator(elsewhere)) {
      found.push_back(entry.path().filename().string());
    }
    std::sort(found.begin(), found.end());
    return found;
  }

  // The command started in `working_directory` with KORVALTO_DIR set to `named`.
  PtyOptions started(const fs::path& working_directory, const std::string& named,
                     std::vector<std::string> arguments = {}) const {
    PtyOptions options = diary();
    options.working_directory = working_directory.string();
    options.environment.emplace_back("KORVALTO_DIR", named);
    options.arguments = std::move(arguments);
    return options;
  }
  PtyOptions started(Naming naming, std::vector<std::string> arguments) const {
    switch (naming) {
      case Naming::absolute:
        return started(elsewhere, directory.string(), std::move(arguments));
      case Naming::relative:
        return started(elsewhere, "../../" + directory.filename().string(), std::move(arguments));
      case Naming::empty:
        break;
    }
    return started(directory, "", std::move(arguments));
  }

  std::string output_text() const {
    std::ifstream in(output_file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  fs::path start_root;
  fs::path elsewhere;
  fs::path output_file;
};

class NamedStartRun : public DiaryDirectoryRun, public ::testing::WithParamInterface<NamedStart> {};

TEST_P(NamedStartRun, WorksOnTheNamedDiaryAndMakesNothingWhereItStarts) {
  const NamedStart& c = GetParam();
  const std::string journal = "date,weight\r\n2027-03-05,181\r\n2027-03-06,180\r\n";
  std::vector<std::string> arguments;
  switch (c.start) {
    case Start::day:
      jane_weighed_yesterday();
      break;
    case Start::same_day:
      configure_jane();
      write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n");
      break;
    case Start::first_run:
      break;
    case Start::again:
      configure_jane();
      write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n 1820 \r\n");
      write("KORVALT2.DAT", std::string(yesterday) + "\r\n 180 \r\n");
      arguments = {"--again"};
      break;
    case Start::trend:
    case Start::csv:
      jane_weighed_yesterday();
      write("KORVALTO.CSV", journal);
      arguments = {c.start == Start::trend ? "--trend" : "--csv"};
      break;
  }
  const Files before = all_files();
  const std::vector<std::string> elsewhere_before = names_elsewhere();
  PtyOptions options = started(c.naming, arguments);
  if (c.start == Start::trend || c.start == Start::csv) {
    options.standard_output_file = output_file.string();
  }
  PtySession session(options);
  switch (c.start) {
    case Start::day:
      weigh_in(session);
      EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 179 \r\n");
      break;
    case Start::same_day:
      finish(session);
      EXPECT_EQ(session.bytes_written(), 0u) << session.output();
      EXPECT_EQ(all_files(), before);
      break;
    case Start::first_run: {
      answer_up_to_the_present_weight(session);
      session.type("180\r");
      finish(session);
      EXPECT_EQ(read("KORVALTO.DAT"),
                std::string(today) + "\r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n 180 \r\n");
      // The closing line names the diary's directory, not the start's.
      EXPECT_NE(session.output().find("a new diary in " + fs::canonical(directory).string()),
                std::string::npos)
          << session.output();
      break;
    }
    case Start::again:
      ASSERT_TRUE(session.wait_for_text("? ")) << session.screen_text();
      session.type("182\r");
      finish(session);
      EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 182 \r\n");
      break;
    case Start::trend:
    case Start::csv: {
      finish(session);
      EXPECT_EQ(session.output(), "");
      EXPECT_EQ(all_files(), before);
      const long_view::JournalReading read_back = long_view::read_journal(journal);
      EXPECT_EQ(output_text(),
                c.start == Start::trend
                    ? long_view::trend_report({read_back.weigh_ins, {}}, 150, {80, true, false})
                    : long_view::trend_csv(read_back.weigh_ins));
      break;
    }
  }
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(names_elsewhere(), elsewhere_before);
}

INSTANTIATE_TEST_SUITE_P(KorvaltoDir, NamedStartRun, ::testing::ValuesIn(named_starts),
                         capitalised_words_name<NamedStart>);

// What KORVALTO_DIR names where a start cannot work on a diary, made in the fixture's
// directory: every start refuses it with one line, exit code 1, and makes nothing.
struct Unusable {
  const char* what;  // also the case's name, with the start's option
  // The value of KORVALTO_DIR, the fixture's directory put in place of "<dir>" and its name in
  // place of "<name>"; relative ones are taken from the start's directory beside it.
  const char* named;
  // Made in the fixture's directory before the start.
  std::function<void(const fs::path& directory)> make;
  // The line after "korvalto: ", with the same places.
  const char* line;
  bool as_nobody;        // permissions stop the start: run as nobody where the tests run as root
  bool plain_start_too;  // also refused by a start without options (otherwise a first run)
};

const Unusable unusables[] = {
    {"a missing directory", "<dir>/missing", [](const fs::path&) {},
     "cannot enter the diary's directory <dir>/missing (from KORVALTO_DIR): No such file or "
     "directory",
     false, true},
    {"a missing directory named relatively", "../../<name>/missing", [](const fs::path&) {},
     "cannot enter the diary's directory ../../<name>/missing (from KORVALTO_DIR): No such file or "
     "directory",
     false, true},
    {"a regular file", "<dir>/KORVALTO.CFG",
     [](const fs::path& directory) {
       std::ofstream(directory / "KORVALTO.CFG") << "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n";
     },
     "cannot enter the diary's directory <dir>/KORVALTO.CFG (from KORVALTO_DIR): Not a directory",
     false, true},
    {"a directory that cannot be searched", "<dir>/closed",
     [](const fs::path& directory) {
       fs::create_directory(directory / "closed");
       ASSERT_EQ(::chmod((directory / "closed").c_str(), 0), 0);
     },
     "cannot enter the diary's directory <dir>/closed (from KORVALTO_DIR): Permission denied", true,
     true},
    {"a directory without a diary", "<dir>", [](const fs::path&) {},
     "no diary in <dir>, the directory KORVALTO_DIR names (there is no KORVALTO.CFG)", false,
     false},
};

struct UnusableStart {
  const Unusable* unusable;
  const char* option;  // "" for none
  std::string what;    // the case's name
};

std::vector<UnusableStart> unusable_starts() {
  std::vector<UnusableStart> starts;
  for (const Unusable& unusable : unusables) {
    for (const char* option : {"", "--again", "--trend", "--csv"}) {
      if (*option == '\0' && !unusable.plain_start_too) continue;
      starts.push_back(
          {&unusable, option, std::string(unusable.what) + " " + (*option ? option + 2 : "plain")});
    }
  }
  return starts;
}

void PrintTo(const UnusableStart& start, std::ostream* out) {
  *out << start.what;
}

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

class UnusableRun : public DiaryDirectoryRun, public ::testing::WithParamInterface<UnusableStart> {
 protected:
  void TearDown() override {
    // Opened again, so that the directory can be removed by a user who is not root.
    if (!directory.empty() && fs::exists(directory / "closed")) {
      fs::permissions(directory / "closed", fs::perms::owner_all);
    }
    DiaryDirectoryRun::TearDown();
  }
};

TEST_P(UnusableRun, IsRefusedInOneLineWithNothingMade) {
  const Unusable& unusable = *GetParam().unusable;
  unusable.make(directory);
  const std::string canonical = fs::canonical(directory).string();
  const std::string named = replaced(replaced(unusable.named, "<dir>", canonical), "<name>",
                                     directory.filename().string());
  const std::string line = replaced(replaced(unusable.line, "<dir>", canonical), "<name>",
                                    directory.filename().string());
  std::vector<std::string> arguments;
  if (*GetParam().option != '\0') arguments.push_back(GetParam().option);
  PtyOptions options = started(elsewhere, named, arguments);
  if (unusable.as_nobody && ::geteuid() == 0) {
    // Nobody may pass through the fixture's directory and work in the start's.
    EXPECT_EQ(::chmod(directory.c_str(), 0755), 0);
    EXPECT_EQ(::chmod(start_root.c_str(), 0755), 0);
    EXPECT_EQ(::chown(elsewhere.c_str(), 65534, 65534), 0);
    options = as_nobody(options);
  }
  const Files before = all_files();
  const std::vector<std::string> names_before = names();
  const std::vector<std::string> elsewhere_before = names_elsewhere();
  PtySession session(options);
  finish(session);
  EXPECT_EQ(session.exit_code(), 1);
  EXPECT_EQ(session.output(), "korvalto: " + line + "\r\n");
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(names(), names_before);
  EXPECT_EQ(names_elsewhere(), elsewhere_before);
}

INSTANTIATE_TEST_SUITE_P(KorvaltoDir, UnusableRun, ::testing::ValuesIn(unusable_starts()),
                         capitalised_words_name<UnusableStart>);

}  // namespace
}  // namespace korvalto::e2e
