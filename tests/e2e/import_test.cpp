// korvalto --import FILE, the built program in a pseudo-terminal: files as users have them
// brought into the journal byte for byte, the merge with the journal's own dates and lines, a
// second import that changes nothing, the refusals that touch no file, a kill at every step of
// the write, and FILE taken from where the start was made while KORVALTO_DIR names the diary.
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "diary/diary.h"
#include "e2e/fault_fixture.h"
#include "long_view/journal.h"
#include "long_view/trend_report.h"

namespace korvalto::e2e {
namespace {

namespace fs = std::filesystem;

// The journal of Jane's diary before each import: one weigh-in, yesterday's.
constexpr const char* yesterdays_journal = "date,weight\r\n2027-03-06,180\r\n";

void write_file(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

class ImportRun : public FaultRun {
 protected:
  void SetUp() override {
    FaultRun::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // Where the files to import are, and where the run's output goes: beside the diary's
    // directory, in neither.
    outside = directory.parent_path() / (directory.filename().string() + "-outside");
    ASSERT_TRUE(fs::create_directories(outside));
  }
  void TearDown() override {
    if (!outside.empty()) fs::remove_all(outside);
    FaultRun::TearDown();
  }

  // Jane's diary: the configuration, a history and its backup, and `journal`.
  void janes_diary(const std::string& journal = yesterdays_journal) {
    jane_with_two_weights();
    write("KORVALTO.CSV", journal);
  }

  void write_outside(const std::string& name, const std::string& bytes) const {
    write_file(outside / name, bytes);
  }
  std::string read_outside(const std::string& name) const {
    std::ifstream in(outside / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  // korvalto with `arguments`, started in `outside` on 7 March 2027 in the directory the
  // diary's is named by (KORVALTO_DIR), its standard output and standard error into files.
  PtyOptions started(std::vector<std::string> arguments) const {
    PtyOptions options = diary();
    options.working_directory = outside.string();
    options.environment.emplace_back("KORVALTO_DIR", directory.string());
    options.arguments = std::move(arguments);
    options.standard_output_file = (outside / "stdout").string();
    options.standard_error_file = (outside / "stderr").string();
    return options;
  }
  PtyOptions importing(const std::string& file) const { return started({"--import", file}); }

  struct Ran {
    std::optional<int> exit_code;
    std::string standard_output;
    std::string standard_error;
    std::string terminal;
  };
  Ran run(const PtyOptions& options) const {
    PtySession session(options);
    EXPECT_TRUE(session.wait_for_exit());
    expect_clean_output(session);
    return {session.exit_code(), read_outside("stdout"), read_outside("stderr"), session.output()};
  }

  static ino_t inode_of(const fs::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0) << path;
    return status.st_ino;
  }

  fs::path outside;
};

// A file as users have it, and the journal it leaves.
struct UsersFile {
  const char* what;
  std::string name;
  std::string bytes;
  const char* time_zone;
  std::string journal;  // the journal afterwards, from yesterdays_journal
  std::string standard_output;
  std::string standard_error;
};

void PrintTo(const UsersFile& file, std::ostream* out) {
  *out << file.what;
}

const UsersFile users_files[] = {
    {"a smart scale's export", "scale.csv",
     "\"dateTime\",\"bodyFat\",\"muscle\",\"weight\"\r\n"
     "\"2026-11-03 19:02:00\",\"22.0\",\"35.1\",\"82.10\"\r\n"
     "\"2026-11-03 07:41:00\",\"22.1\",\"35.0\",\"81.40\"\r\n"
     "\"2026-11-04 07:35:12\",\"22.1\",\"35.0\",\"81.20\"\r\n",
     "Europe/Berlin", "date,weight\r\n2026-11-03,81.4\r\n2026-11-04,81.2\r\n2027-03-06,180\r\n",
     "korvalto: imported 2 weigh-ins (2026-11-03 to 2026-11-04) from the column \"weight\" of "
     "scale.csv\n",
     ""},
    // The phone app stores a weigh-in of a date as that date's local midnight in UTC: the
    // 19th in Berlin is 23:00 on the 18th. In New York the same instants are five hours
    // earlier: the 18th, and two of the 20th, the earlier kept.
    {"a phone app's export in Berlin", "app.csv",
     "\xEF\xBB\xBF#Version: 6\r\n#Units: kg\r\n\r\n#date;weight;weight trend;body fat\r\n"
     "2018-01-18T23:00:00.000Z;80,5;80,5;\r\n"
     "2018-01-20T06:30:00.000Z;80,1;80,3;\r\n"
     "2018-01-21T03:00:00.000Z;79,8;80,1;21,5\r\n",
     "Europe/Berlin",
     "date,weight\r\n2018-01-19,80.5\r\n2018-01-20,80.1\r\n2018-01-21,79.8\r\n2027-03-06,180\r\n",
     "korvalto: imported 3 weigh-ins (2018-01-19 to 2018-01-21) from the column \"weight\" of "
     "app.csv\n",
     ""},
    {"a phone app's export in New York", "app.csv",
     "\xEF\xBB\xBF#Version: 6\r\n#Units: kg\r\n\r\n#date;weight;weight trend;body fat\r\n"
     "2018-01-18T23:00:00.000Z;80,5;80,5;\r\n"
     "2018-01-20T06:30:00.000Z;80,1;80,3;\r\n"
     "2018-01-21T03:00:00.000Z;79,8;80,1;21,5\r\n",
     "America/New_York", "date,weight\r\n2018-01-18,80.5\r\n2018-01-20,80.1\r\n2027-03-06,180\r\n",
     "korvalto: imported 2 weigh-ins (2018-01-18 to 2018-01-20) from the column \"weight\" of "
     "app.csv\n",
     ""},
    {"a spreadsheet in German", "Gewicht.csv",
     "Datum;Gewicht;Notiz\n01.02.2027;81,4;nach dem Laufen\n02.02.2027;81,0;\n"
     "03.02.2027;80,75;\"Feier; viel gegessen\"\n",
     "Europe/Berlin",
     "date,weight\r\n2027-02-01,81.4\r\n2027-02-02,81\r\n2027-02-03,80.75\r\n2027-03-06,180\r\n",
     "korvalto: imported 3 weigh-ins (2027-02-01 to 2027-02-03) from the column \"Gewicht\" of "
     "Gewicht.csv\n",
     ""},
    {"a tab-separated file without a header", "weights.tsv",
     "2026-12-01\t80.2\tmorning\n2026-12-02\t80\n\n2026-12-05\t79.9\n", "Europe/Berlin",
     "date,weight\r\n2026-12-01,80.2\r\n2026-12-02,80\r\n2026-12-05,79.9\r\n2027-03-06,180\r\n",
     "korvalto: imported 3 weigh-ins (2026-12-01 to 2026-12-05) from column 2 of weights.tsv\n",
     ""},
    {"a US file of month first dates", "us.csv",
     "Date,Weight(lb)\n1/5/2027,180.2\n1/12/2027,179.8\n2/1/2027,179\n", "America/New_York",
     "date,weight\r\n2027-01-05,180.2\r\n2027-01-12,179.8\r\n2027-02-01,179\r\n2027-03-06,180\r\n",
     "korvalto: imported 3 weigh-ins (2027-01-05 to 2027-02-01) from the column \"Weight(lb)\" "
     "of us.csv\n",
     ""},
    // The same dates as the US file's but for one: the 13th shows them day first.
    {"a UK file of day first dates", "uk.csv",
     "Date,Weight\n5/1/2027,80.2\n13/1/2027,79.8\n1/2/2027,79.5\n", "Europe/Berlin",
     "date,weight\r\n2027-01-05,80.2\r\n2027-01-13,79.8\r\n2027-02-01,79.5\r\n2027-03-06,180\r\n",
     "korvalto: imported 3 weigh-ins (2027-01-05 to 2027-02-01) from the column \"Weight\" of "
     "uk.csv\n",
     ""},
    {"a file of readable and unreadable rows", "mixed.csv",
     "date,weight\n2027-01-01,180\nthe \x9b"
     "31m row,2\n2027-01-02,\ngarbage\n2027-02-30,181\n2027-01-04,0\n"
     "2027-01-05,-3\n2027-01-06,1e39\n2027-01-07,179.5\n2027-03-08,170\n2027-04-01,171\n",
     "Europe/Berlin", "date,weight\r\n2027-01-01,180\r\n2027-01-07,179.5\r\n2027-03-06,180\r\n",
     "korvalto: imported 2 weigh-ins (2027-01-01 to 2027-01-07) from the column \"weight\" of "
     "mixed.csv\n",
     "korvalto: mixed.csv: 7 rows could not be read and were skipped:\n"
     "  line 3: no date: the \xC2\xA2"
     "31m row,2\n"
     "  line 4: no weight: 2027-01-02,\n"
     "  line 5: no date: garbage\n"
     "  line 6: no date: 2027-02-30,181\n"
     "  line 7: weight zero or below: 2027-01-04,0\n"
     "  and 2 more\n"
     "korvalto: mixed.csv: 2 rows of dates after today were skipped:\n"
     "  line 11: after today\n"
     "  line 12: after today\n"},
};

class UsersFileRun : public ImportRun, public ::testing::WithParamInterface<UsersFile> {};

TEST_P(UsersFileRun, LeavesTheJournalItShould) {
  const UsersFile& file = GetParam();
  janes_diary();
  write_outside(file.name, file.bytes);
  const Files before = all_files();
  PtyOptions options = importing(file.name);
  options.environment.emplace_back("TZ", file.time_zone);
  const Ran ran = run(options);
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_EQ(read("KORVALTO.CSV"), file.journal);
  EXPECT_EQ(ran.standard_output, file.standard_output);
  EXPECT_EQ(ran.standard_error, file.standard_error);
  EXPECT_EQ(ran.terminal, "");
  // The journal alone changed, and no name came or went.
  Files after = all_files();
  after["KORVALTO.CSV"] = before.at("KORVALTO.CSV");
  EXPECT_EQ(after, before);
}

INSTANTIATE_TEST_SUITE_P(AsUsersHaveThem, UsersFileRun, ::testing::ValuesIn(users_files),
                         words_name<UsersFile>);

// What the UK file says: the dates read day first, and what lies after today.
TEST_F(ImportRun, TheDatesAfterTodayAreNamedOnStandardError) {
  janes_diary();
  write_outside("uk.csv", "Date,Weight\n1/5/2027,80.2\n13/1/2027,79.8\n1/4/2027,79.5\n");
  const Ran ran = run(importing("uk.csv"));
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_EQ(ran.standard_output,
            "korvalto: imported 1 weigh-in (2027-01-13) from the column \"Weight\" of uk.csv\n");
  EXPECT_EQ(ran.standard_error,
            "korvalto: uk.csv: 2 rows of dates after today were skipped:\n"
            "  line 2: after today\n"
            "  line 4: after today\n");
  EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-01-13,79.8\r\n2027-03-06,180\r\n");
}

// A journal moves from one diary to another through --csv: the other diary's journal holds the
// same weigh-ins afterwards, its own yesterday's kept.
TEST_F(ImportRun, TheDiarysOwnCsvMovesAJournalToAnotherDiary) {
  const std::string old_journal =
      "date,weight\r\n2026-12-30,185.5\r\n2027-01-02,184\r\n2027-01-03,184.25\r\n"
      "2027-03-06,181\r\n";
  janes_diary(old_journal);
  {
    PtyOptions options = started({"--csv"});
    options.standard_output_file = (outside / "old-diary.csv").string();
    const Ran ran = run(options);
    ASSERT_EQ(ran.exit_code, 0);
    ASSERT_TRUE(read_outside("old-diary.csv").starts_with("date,weight,trend\r\n"));
  }
  janes_diary();
  const Ran ran = run(importing("old-diary.csv"));
  EXPECT_EQ(ran.exit_code, 0);
  EXPECT_EQ(ran.standard_output,
            "korvalto: imported 3 weigh-ins (2026-12-30 to 2027-01-03) from the column \"weight\" "
            "of old-diary.csv; 1 date was in the journal already\n");
  EXPECT_EQ(ran.standard_error, "");
  EXPECT_EQ(read("KORVALTO.CSV"),
            "date,weight\r\n2026-12-30,185.5\r\n2027-01-02,184\r\n2027-01-03,184.25\r\n"
            "2027-03-06,180\r\n");
}

// The journal's own dates keep its weights, the rest come in date order, its lines without a
// weigh-in stay after them (the earlier line of a date given twice goes, as its reader passes
// over it; an append cut short stays last and unfinished); a second import changes nothing,
// and the long view shows the past brought in.
TEST_F(ImportRun, MergesIntoTheJournalKeepingItsOwn) {
  janes_diary(
      "\xEF\xBB\xBF"
      "date,weight\r\n2027-02-01,180\r\nweighed at the gym\r\n2027-02-03,179.5\n"
      "\r\n2027-02-03,179\r\n2027-03-06,178\r\n2027-03-06,17");
  write_outside("export.csv",
                "date,weight\n2027-02-04,177\n2027-01-30,182\n2027-02-01,181\n2027-01-31,181.5\n"
                "2027-02-02,180.5\n2027-02-03,180\n");
  const std::string merged =
      "date,weight\r\n2027-01-30,182\r\n2027-01-31,181.5\r\n2027-02-01,180\r\n"
      "2027-02-02,180.5\r\n2027-02-03,179\r\n2027-02-04,177\r\n2027-03-06,178\r\n"
      "weighed at the gym\r\n2027-03-06,17";
  const Ran first = run(importing("export.csv"));
  EXPECT_EQ(first.exit_code, 0);
  EXPECT_EQ(first.standard_output,
            "korvalto: imported 4 weigh-ins (2027-01-30 to 2027-02-04) from the column \"weight\" "
            "of export.csv; 2 dates were in the journal already; 2 lines of the journal without "
            "a weigh-in were kept at its end\n");
  ASSERT_EQ(read("KORVALTO.CSV"), merged);

  const ino_t journal_file = inode_of(directory / "KORVALTO.CSV");
  const auto written = fs::last_write_time(directory / "KORVALTO.CSV");
  const Files before = all_files();
  const Ran second = run(importing("export.csv"));
  EXPECT_EQ(second.exit_code, 0);
  EXPECT_EQ(second.standard_output,
            "korvalto: nothing imported from export.csv: all 6 of its dates are in the journal "
            "already\n");
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(inode_of(directory / "KORVALTO.CSV"), journal_file);
  EXPECT_EQ(fs::last_write_time(directory / "KORVALTO.CSV"), written);

  const Ran csv = run(started({"--csv"}));
  EXPECT_EQ(csv.exit_code, 0);
  EXPECT_EQ(csv.standard_output, long_view::trend_csv(long_view::read_journal(merged).weigh_ins));
  EXPECT_TRUE(csv.standard_output.starts_with("date,weight,trend\r\n2027-01-30,182,"))
      << csv.standard_output;
  // The append cut short stays unfinished, no weigh-in of 17 in place of the day's 178.
  EXPECT_NE(csv.standard_output.find("\r\n2027-03-06,178,"), std::string::npos)
      << csv.standard_output;
  const Ran trend = run(started({"--trend"}));
  EXPECT_EQ(trend.exit_code, 0);
  EXPECT_TRUE(trend.standard_output.starts_with("7 weigh-ins, 2027-01-30 to 2027-03-06\n"))
      << trend.standard_output;
}

// Each refusal: one line on standard error, exit code 1, and every file of the diary as it was,
// no name added.
struct Refusal {
  const char* what;
  std::string file;  // as given to --import
  // Run on Jane's diary before the import: the diary's directory and the start's.
  std::function<void(const fs::path& diary, const fs::path& outside)> set_up;
  std::string line;  // empty: the line for a directory without a diary
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.what;
}

class RefusalRun : public ImportRun, public ::testing::WithParamInterface<Refusal> {};

const Refusal refusals[] = {
    {"a missing file", "missing.csv", [](const fs::path&, const fs::path&) {},
     "korvalto: cannot import missing.csv: No such file or directory\n"},
    {"a file named in another case", "EXPORT.CSV",
     [](const fs::path&, const fs::path& outside) {
       write_file(outside / "export.csv", "date,weight\n2027-01-01,180\n");
     },
     "korvalto: cannot import EXPORT.CSV: No such file or directory\n"},
    {"a name with controls", "bad\x1b]0;owned\x07.csv", [](const fs::path&, const fs::path&) {},
     "korvalto: cannot import bad?]0;owned?.csv: No such file or directory\n"},
    {"a directory", "folder",
     [](const fs::path&, const fs::path& outside) { fs::create_directory(outside / "folder"); },
     "korvalto: cannot import folder: Is a directory\n"},
    {"a FIFO", "fifo",
     [](const fs::path&, const fs::path& outside) {
       ASSERT_EQ(::mkfifo((outside / "fifo").c_str(), 0600), 0);
     },
     "korvalto: cannot import fifo: Not an ordinary file\n"},
    {"a file that is no text", "photo.jpg",
     [](const fs::path&, const fs::path& outside) {
       write_file(outside / "photo.jpg",
                  std::string("date,weight\n2027-01-01,180\n\xFF\xD8\xFF") + '\0' + "JFIF");
     },
     "korvalto: cannot import photo.jpg: it is not a text file (line 3 holds a byte that no text "
     "holds)\n"},
    {"a file without a weigh-in", "notes.txt",
     [](const fs::path&, const fs::path& outside) {
       write_file(outside / "notes.txt", "Things to do\nweigh in\n2027-01-01\n");
     },
     "korvalto: cannot import notes.txt: no row of it holds a date and a weight\n"},
    {"a file whose every weight is none", "zeros.csv",
     [](const fs::path&, const fs::path& outside) {
       write_file(outside / "zeros.csv",
                  "date,weight\n2027-01-01,0\n2027-01-02,-80\n2027-01-03,4e38\n");
     },
     "korvalto: cannot import zeros.csv: no weight of it is above zero and within a single's "
     "range\n"},
    {"dates read both ways", "both.csv",
     [](const fs::path&, const fs::path& outside) {
       write_file(outside / "both.csv", "date,weight\n1/2/2027,80\n1/13/2027,80.5\n13/1/2027,81\n");
     },
     "korvalto: cannot import both.csv: its dates of the form A/B/YYYY read neither month first "
     "nor day first throughout (line 4 reads only day first, line 3 only month first)\n"},
    {"a directory without a diary", "export.csv",
     [](const fs::path& diary, const fs::path& outside) {
       write_file(outside / "export.csv", "date,weight\n2027-01-01,180\n");
       fs::remove(diary / "KORVALTO.CFG");
     },
     ""},
};

TEST_P(RefusalRun, TouchesNoFile) {
  const Refusal& refusal = GetParam();
  janes_diary();
  refusal.set_up(directory, outside);
  const Files before = all_files();
  const std::vector<std::string> names_before = names();
  const Ran ran = run(importing(refusal.file));
  EXPECT_EQ(ran.exit_code, 1);
  const std::string line =
      !refusal.line.empty() ? refusal.line
                            : "korvalto: no diary in " + directory.string() +
                                  ", the directory KORVALTO_DIR names (there is no KORVALTO.CFG)\n";
  EXPECT_EQ(ran.standard_error, line);
  EXPECT_EQ(ran.standard_output, "");
  EXPECT_EQ(ran.terminal, "");
  EXPECT_EQ(all_files(), before);
  EXPECT_EQ(names(), names_before);
}

INSTANTIATE_TEST_SUITE_P(EachOne, RefusalRun, ::testing::ValuesIn(refusals), words_name<Refusal>);

// A file that cannot be read (the diary's runner is no root, whom no permission bit stops).
TEST_F(ImportRun, AnUnreadableFileIsRefused) {
  janes_diary();
  write("export.csv", "date,weight\n2027-01-01,180\n");
  PtyOptions options = importing("export.csv");
  options.working_directory = directory.string();
  options = as_nobody(options);
  ASSERT_EQ(::chmod((directory / "export.csv").c_str(), 0), 0);
  const Files before = all_files();
  const Ran ran = run(options);
  EXPECT_EQ(ran.exit_code, 1);
  EXPECT_EQ(ran.standard_error, "korvalto: cannot import export.csv: Permission denied\n");
  EXPECT_EQ(all_files(), before);
}

// Another run holds the diary: the line every start gets, but no import, so exit code 1.
TEST_F(ImportRun, ADiaryInUseIsRefused) {
  janes_diary();
  write_outside("export.csv", "date,weight\n2027-01-01,180\n");
  const Files before = all_files();
  HeldLock other_run(directory);
  const Ran ran = run(importing("export.csv"));
  EXPECT_EQ(ran.exit_code, 1);
  EXPECT_EQ(ran.standard_error, diary::diary_in_use_text);
  EXPECT_EQ(ran.standard_output, "");
  EXPECT_EQ(all_files(), before);
}

// A SIGTERM while the new journal is written (a shutdown) stops the import, which leaves the
// journal as it was.
TEST_F(ImportRun, ASignalWhileTheJournalIsWrittenLeavesItAsItWas) {
  janes_diary();
  write_outside("export.csv", "date,weight\n2027-01-01,180\n");
  const Files before = all_files();
  const Ran ran = run(with_signal_at(importing("export.csv"), "write:1", SIGTERM));
  EXPECT_EQ(ran.exit_code, 1);
  EXPECT_EQ(ran.standard_error,
            "korvalto: the import was interrupted; KORVALTO.CSV is as it was\n");
  EXPECT_EQ(all_files(), before);
  expect_no_temporaries();
}

// A write of the new journal that fails (a full disk at the flush, no inode left for the new
// file, a device failing as it takes its place) leaves the journal as it was, and says so.
TEST_F(ImportRun, AFailedWriteLeavesTheJournalAsItWas) {
  const struct {
    const char* faults;
    const char* reason;
  } cases[] = {
      {"fsync=ENOSPC", "Disk full"},
      {"inode=ENOSPC", "Too many files"},
      {"rename=EIO", "Device I/O error"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.faults);
    janes_diary();
    write_outside("export.csv", "date,weight\n2027-01-01,180\n");
    const Files before = all_files();
    const Ran ran = run(with_faults(importing("export.csv"), c.faults));
    EXPECT_EQ(ran.exit_code, 1);
    EXPECT_EQ(ran.standard_error, std::string("korvalto: cannot import: KORVALTO.CSV cannot be "
                                              "written (") +
                                      c.reason + "); it is as it was\n");
    EXPECT_EQ(ran.standard_output, "");
    EXPECT_EQ(all_files(), before);
    expect_no_temporaries();
  }
}

// FILE is taken from the directory the start was made in, not from KORVALTO_DIR's, which holds
// a file of the same name; nothing is made where the start was made.
TEST_F(ImportRun, TheFileIsTakenFromWhereTheStartWasMade) {
  janes_diary();
  const fs::path here = outside / "here";
  fs::create_directory(here);
  write_file(here / "export.csv", "date,weight\n2027-01-01,180\n");
  write("export.csv", "date,weight\n2027-01-02,170\n");
  for (const bool relative : {false, true}) {
    SCOPED_TRACE(relative ? "KORVALTO_DIR relative" : "KORVALTO_DIR absolute");
    write("KORVALTO.CSV", yesterdays_journal);
    PtyOptions options = importing("export.csv");
    options.working_directory = here.string();
    options.environment.back() = {
        "KORVALTO_DIR", relative ? "../../" + directory.filename().string() : directory.string()};
    const Ran ran = run(options);
    EXPECT_EQ(ran.exit_code, 0);
    EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-01-01,180\r\n2027-03-06,180\r\n");
    EXPECT_EQ(std::distance(fs::directory_iterator(here), fs::directory_iterator()), 1);
  }
}

// The file is read as a stream and the journal's lines without a weigh-in are copied through as
// one, so that neither costs memory in proportion to its bytes: a file of 48 MiB of rows that
// cannot be read, and a journal with a line of 48 MiB, under an address space of 32 MiB. The
// sanitizers' run-time reserves more address space than any such limit, so their build runs
// without one.
TEST_F(ImportRun, ALargeFileAndALargeJournalCostLittleMemory) {
#ifdef KORVALTO_SANITIZED
  constexpr std::uint64_t limit = 0;
#else
  constexpr std::uint64_t limit = std::uint64_t{32} << 20;
#endif
  constexpr std::size_t size = std::size_t{48} << 20;
  constexpr std::chrono::seconds reading_it_all{120};  // a sanitized build on a busy machine
  const std::string long_line(size, 'x');
  janes_diary(std::string(yesterdays_journal) + long_line + "\r\n");
  std::string rows;
  const std::string row = "2027-01-01,no weight\n";
  rows.reserve(size + 100);
  rows = "date,weight\n";
  while (rows.size() < size) rows += row;
  rows += "2027-01-02,181\n";
  write_outside("big.csv", rows);
  PtyOptions options = importing("big.csv");
  options.address_space_limit = limit;
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit(reading_it_all));
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read_outside("stdout"),
            "korvalto: imported 1 weigh-in (2027-01-02) from the column \"weight\" of big.csv; 1 "
            "line of the journal without a weigh-in was kept at its end\n");
  EXPECT_TRUE(read_outside("stderr").starts_with(
      "korvalto: big.csv: " + std::to_string((size + row.size() - 13) / row.size()) +
      " rows could not be read and were skipped:\n"))
      << read_outside("stderr").substr(0, 200);
  EXPECT_TRUE(read("KORVALTO.CSV") ==
              "date,weight\r\n2027-01-02,181\r\n2027-03-06,180\r\n" + long_line + "\r\n");
}

// A SIGKILL at every step of the write, as a power cut would: the journal is the old one or the
// new one, whole; the next writing run (an import again, or a day) clears what was left behind
// and leaves the journal it should. One moment a case, so that they run side by side.
struct KillCase {
  const char* moment;
  bool next_is_a_day;
};

void PrintTo(const KillCase& c, std::ostream* out) {
  *out << c.moment << (c.next_is_a_day ? ", then a day" : ", then an import");
}

std::string kill_case_name(const ::testing::TestParamInfo<KillCase>& info) {
  return test_name_of(info.param.moment) + (info.param.next_is_a_day ? "_then_a_day" : "");
}

class ImportKilled : public ImportRun, public ::testing::WithParamInterface<KillCase> {};

TEST_P(ImportKilled, LeavesAWholeJournal) {
  const std::string old_journal = std::string(yesterdays_journal) + "a note\r\n";
  const std::string new_journal =
      "date,weight\r\n2027-01-01,182\r\n2027-01-02,181.5\r\n2027-03-06,180\r\na note\r\n";
  janes_diary(old_journal);
  write_outside("export.csv", "date,weight\n2027-01-01,182\n2027-01-02,181.5\n");
  {
    PtySession session(killed_at(importing("export.csv"), GetParam().moment));
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_signal(), SIGKILL) << "the run never came to " << GetParam().moment;
  }
  const std::string after = read("KORVALTO.CSV");
  EXPECT_TRUE(after == old_journal || after == new_journal) << after;
  EXPECT_EQ(read("KORVALTO.DAT"), old_history);

  if (GetParam().next_is_a_day) {
    weigh_in(*std::make_unique<PtySession>(diary()));
    EXPECT_EQ(read("KORVALTO.CSV"), after + "2027-03-07,179\r\n");
  } else {
    const Ran next = run(importing("export.csv"));
    EXPECT_EQ(next.exit_code, 0);
    EXPECT_EQ(read("KORVALTO.CSV"), new_journal);
  }
  expect_no_temporaries();
}

INSTANTIATE_TEST_SUITE_P(AtEveryStep, ImportKilled,
                         ::testing::Values(KillCase{"create:1", false},  // the temporary
                                           KillCase{"write:1", false},   // the new journal
                                           KillCase{"fsync:1", false},   // made durable
                                           KillCase{"linkat:1", false},  // its name
                                           KillCase{"linkat:1", true},
                                           KillCase{"rename:1", false},  // put in place
                                           KillCase{"rename:1", true},
                                           KillCase{"fsync:2", false}),  // the directory synced
                         kill_case_name);

}  // namespace
}  // namespace korvalto::e2e
