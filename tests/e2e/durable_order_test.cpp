// The order in which a run makes its files durable, as the call record sees it
// (call_record.cpp): a file's data are written and flushed to the disk before the file takes
// its name, and the directory is flushed after the name, so that a power cut at any moment
// leaves under each name the old file or the whole new one, and a name given stays given.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <sstream>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

// How the run makes its temporary files: unnamed where the file system has them (O_TMPFILE),
// or hidden files with names, as on a file system without unnamed files.
struct Temporaries {
  const char* what;
  const char* faults;  // for host_faults.cpp; empty: none
};

void PrintTo(const Temporaries& temporaries, std::ostream* out) {
  *out << temporaries.what;
}

const Temporaries temporaries[] = {
    {"UnnamedWherePossible", ""},
    {"NamedOnly", "unnamed=EOPNOTSUPP"},
};

// One file's part of the record: what the run did to it, in order.
struct FileStory {
  const char* name;  // the name that holds the file at the end of the run
  std::vector<std::string> calls;
};

class DurableOrder : public FaultRun, public ::testing::WithParamInterface<Temporaries> {
 protected:
  std::filesystem::path record() const { return directory / "calls"; }

  PtyOptions recorded(PtyOptions options) const {
    options.preload += std::string(":") + KORVALTO_CALL_RECORD_PATH;
    options.environment.emplace_back("KORVALTO_CALL_RECORD", record().string());
    if (*GetParam().faults != '\0') options = with_faults(options, GetParam().faults);
    return options;
  }

  // Whether the run's temporary files are unnamed: asked of the directory as the diary asks.
  bool unnamed_files() const {
    if (*GetParam().faults != '\0') return false;
    const int fd = ::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
    if (fd < 0) return false;
    ::close(fd);
    return true;
  }

  // The calls of a file written whole and then put in the place of `name`.
  std::vector<std::string> written_and_placed_as(const std::string& name) const {
    std::vector<std::string> calls = {"write", "fsync"};
    // An unnamed file gets a hidden name right before it takes its own.
    if (unnamed_files()) calls.push_back("link to a hidden name");
    calls.push_back("rename to " + name);
    calls.push_back("fsync the directory");
    return calls;
  }

  // The same for a file that waits, whole and durable, under a hidden name of its own (the
  // first run's configuration) before it takes its name.
  std::vector<std::string> staged_and_placed_as(const std::string& name) const {
    std::vector<std::string> calls = written_and_placed_as(name);
    const auto placing = calls.end() - 2;
    calls.insert(placing, {"rename to a hidden name", "fsync the directory", "fsync"});
    return calls;
  }

  // What the record says the run did to the file that `name` holds now, in words: "write",
  // "fsync", "link to KORVALT2.DAT", "rename to KORVALTO.DAT", "link to a hidden name", and
  // "fsync the directory" for a flush of the directory that came right after a call of this
  // file (before one of another file). A step made in several calls in a row (the data in
  // several writes) is told once.
  std::vector<std::string> story_of(const std::string& name) const {
    struct stat status {};
    if (::stat((directory / name).c_str(), &status) != 0) return {"no file " + name};
    std::vector<std::string> story;
    const auto tell = [&story](const std::string& step) {
      if (story.empty() || story.back() != step) story.push_back(step);
    };
    std::istringstream lines(read(record().filename().string()));
    bool last_was_this_file = false;
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string call;
      std::string file;
      std::string new_name;
      std::string failed;
      words >> call >> file >> new_name >> failed;
      if (call != "write" && call != "fsync" && call != "fdatasync" && call != "link" &&
          call != "rename") {
        continue;
      }
      if (file == "directory") {
        if (last_was_this_file) tell(call + " the directory");
        continue;
      }
      last_was_this_file = file == std::to_string(status.st_ino);
      if (!last_was_this_file) continue;
      if (new_name == "failed" || failed == "failed") {
        tell(line);  // told as it stands: no step of a good run fails
      } else if (call == "link" || call == "rename") {
        tell(call + " to " + told_name(new_name));
      } else {
        tell(call);
      }
    }
    return story;
  }

  // The names the run gave to files, in order: every link and rename but to a hidden name.
  std::vector<std::string> names_given() const {
    std::vector<std::string> given;
    std::istringstream lines(read(record().filename().string()));
    for (std::string line; std::getline(lines, line);) {
      std::istringstream words(line);
      std::string call;
      std::string file;
      std::string new_name;
      words >> call >> file >> new_name;
      if ((call == "link" || call == "rename") && told_name(new_name) == new_name) {
        given.push_back(new_name);
      }
    }
    return given;
  }

  void expect_stories(const std::vector<FileStory>& expected) const {
    for (const FileStory& file : expected) {
      EXPECT_EQ(story_of(file.name), file.calls) << file.name << " in the record:\n"
                                                 << read(record().filename().string());
    }
  }

 private:
  // A temporary file's name (".KORVALTO.DAT.korvalto-<process>-<count>") as "a hidden name".
  static std::string told_name(const std::string& name) {
    if (name.starts_with('.') && name.find(".korvalto-") != std::string::npos) {
      return "a hidden name";
    }
    return name;
  }
};

// The old history gets the backup's name for good before the new one takes its place; the
// journal, new, is flushed with its directory.
TEST_P(DurableOrder, TheDaysWriteBack) {
  jane_with_two_weights();
  PtySession session(recorded(diary()));
  weigh_in(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("KORVALTO.DAT"), new_history);
  expect_stories({
      {"KORVALT2.DAT", {"link to KORVALT2.DAT", "fsync the directory"}},
      {"KORVALTO.DAT", written_and_placed_as("KORVALTO.DAT")},
      {"KORVALTO.CSV", {"write", "fsync", "fsync the directory"}},
  });
  EXPECT_EQ(names_given(), (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.DAT"}));
}

// The month log replaces its old line as the history does; a journal that is there already
// is only flushed.
TEST_P(DurableOrder, TheMonthLog) {
  configure_jane();
  write("KORVALTO.DAT", "12-31-2026\r\n 180 \r\n 181 \r\n");
  write("KORVALT2.DAT", old_backup);
  write("KORVAYR.DAT", "12-01-2026     181 \r\n");
  write("KORVALTO.CSV", "date,weight\r\n2026-12-31,181\r\n");
  PtySession session(recorded(diary_on("2027-01-01")));
  weigh_in(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("KORVAYR.DAT"), "01-01-2027     179 \r\n");
  expect_stories({
      {"KORVALTO.DAT", written_and_placed_as("KORVALTO.DAT")},
      {"KORVAYR.DAT", written_and_placed_as("KORVAYR.DAT")},
      {"KORVALTO.CSV", {"write", "fsync"}},
  });
  EXPECT_EQ(names_given(),
            (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.DAT", "KORVAYR.DAT"}));
}

// The first run's three files are each written whole before the first of them is named,
// and the configuration, which makes the diary whole, waits under a hidden name of its own
// before the others are named and is named last.
TEST_P(DurableOrder, TheFirstRunsCommit) {
  PtySession session(recorded(diary()));
  answer_up_to_the_present_weight(session);
  session.type("180\r");
  finish(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(today) + "\r\n");
  expect_stories({
      {"KORVALT2.DAT", written_and_placed_as("KORVALT2.DAT")},
      {"KORVALTO.DAT", written_and_placed_as("KORVALTO.DAT")},
      {"KORVALTO.CFG", staged_and_placed_as("KORVALTO.CFG")},
      {"KORVALTO.CSV", {"write", "fsync", "fsync the directory"}},
  });
  EXPECT_EQ(names_given(),
            (std::vector<std::string>{"KORVALT2.DAT", "KORVALTO.DAT", "KORVALTO.CFG"}));
  // Every file is written before the first is named: after that only the journal's line is.
  std::istringstream lines(read(record().filename().string()));
  bool named = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.starts_with("rename ")) named = true;
    if (named && line.starts_with("write ") && line.find("failed") == std::string::npos) {
      struct stat journal {};
      ASSERT_EQ(::stat((directory / "KORVALTO.CSV").c_str(), &journal), 0);
      EXPECT_EQ(line, "write " + std::to_string(journal.st_ino)) << "written after a naming";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Temporaries, DurableOrder, ::testing::ValuesIn(temporaries),
                         words_name<Temporaries>);

}  // namespace
}  // namespace korvalto::e2e
