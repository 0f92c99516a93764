#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

namespace fs = std::filesystem;

// A diary file whose new content cannot be made beside it: it is a symbolic link into a
// directory the user cannot write, or the file system has no inode left. The file is never cut
// and written in place: the run stops with the code of the refused new file, and the file stays
// byte for byte as it was. The runs that depend on permission bits run as an ordinary user.
struct NoNewFile {
  const char* what;
  bool month_log;      // the file refused is the month log (on the first of a month)
  bool linked;         // the file is a link into a directory the user cannot write
  const char* faults;  // for the fault shim (host_faults.cpp)
  const char* shown;   // the number after "Error number = "
};

void PrintTo(const NoNewFile& row, std::ostream* out) {
  *out << row.what;
}

const NoNewFile rows[] = {
    {"the history linked into a directory the user cannot write", false, true, "", "75"},
    {"no inode left for the new history", false, false, "inode=ENOSPC", "67"},
    {"the month log linked into a directory the user cannot write", true, true, "", "75"},
    // The new history takes the first new inode, the month log would take the second.
    {"no inode left for the new month log", true, false, "inode=ENOSPC@2", "67"},
};

const std::string december_history = "12-31-2026\r\n 180 \r\n 181 \r\n";
const std::string january_history = "01-01-2027\r\n 180 \r\n 181 \r\n 179 \r\n";
const std::string old_month_line = "12-01-2026     181 \r\n";

class NoNewFileBeside : public FaultRun, public ::testing::WithParamInterface<NoNewFile> {
 protected:
  void TearDown() override {
    if (!store.empty()) {
      fs::permissions(store, fs::perms::owner_all, fs::perm_options::add);
      fs::remove_all(store);
    }
    FaultRun::TearDown();
  }

  // The directory the link leads into: on another file system where there is one (the
  // backup of a linked history is then a copy, and the history the file's only name), beside
  // the diary's directory otherwise.
  fs::path make_store() {
    std::string pattern = "/dev/shm/korvalto-store-XXXXXX";
    struct stat shared {};
    struct stat diary {};
    if (::stat("/dev/shm", &shared) != 0 || ::stat(directory.c_str(), &diary) != 0 ||
        shared.st_dev == diary.st_dev || ::mkdtemp(pattern.data()) == nullptr) {
      pattern = directory.string() + "-store-XXXXXX";
      if (::mkdtemp(pattern.data()) == nullptr) return {};
    }
    return pattern;
  }

  // Moves `name` into the store, leaves a link to it in its place, and takes the store's
  // write permission from the user who runs the diary (nobody, where the tests run as root).
  void link_into_the_store(const std::string& name) {
    store = make_store();
    ASSERT_FALSE(store.empty());
    fs::copy_file(directory / name, store / name);
    fs::remove(directory / name);
    fs::create_symlink(store / name, directory / name);
    if (::geteuid() == 0) {
      ASSERT_EQ(::chown((store / name).c_str(), 65534, 65534), 0);
      ASSERT_EQ(::chmod(store.c_str(), 0755), 0);
    } else {
      ASSERT_EQ(::chmod(store.c_str(), 0555), 0);
    }
  }

  PtyOptions the_day() const { return GetParam().month_log ? diary_on("2027-01-01") : diary(); }

  fs::path store;
};

TEST_P(NoNewFileBeside, StopsWithItsCodeAndKeepsTheFileAsItWas) {
  const NoNewFile& row = GetParam();
  if (row.month_log) {
    configure_jane();
    write("KORVALTO.DAT", december_history);
    write("KORVALT2.DAT", old_backup);
    write("KORVAYR.DAT", old_month_line);
    // A journal that has the history's last weigh-in: the day's line is added to it, no new
    // file made.
    write("KORVALTO.CSV", "date,weight\r\n2026-12-31,181\r\n");
  } else {
    jane_with_two_weights();
  }
  const std::string refused = row.month_log ? "KORVAYR.DAT" : "KORVALTO.DAT";
  const std::string old_content = row.month_log ? old_month_line : old_history;
  if (row.linked) link_into_the_store(refused);
  const std::vector<std::string> names_before = names();
  PtyOptions options = the_day();
  if (*row.faults != '\0') options = with_faults(options, row.faults);
  if (row.linked) options = as_nobody(options);
  {
    PtySession session(options);
    weigh_in(session);
    EXPECT_EQ(session.exit_code(), 1);
    EXPECT_EQ(error_number_shown(session), row.shown) << session.screen_text();
    expect_terminal_given_back(session);
  }
  EXPECT_EQ(read(refused), old_content);
  // No name more or less, in the diary's directory or the store.
  EXPECT_EQ(names(), names_before);
  if (row.linked) {
    EXPECT_TRUE(fs::is_symlink(directory / refused));
    std::vector<std::string> in_store;
    for (const auto& entry : fs::directory_iterator(store)) {
      in_store.push_back(entry.path().filename().string());
    }
    EXPECT_EQ(in_store, std::vector<std::string>{refused});
  }
  if (row.month_log) {
    // The day is done: today's history stands, and the month log keeps its old line.
    EXPECT_EQ(read("KORVALTO.DAT"), january_history);
    EXPECT_EQ(read("KORVALT2.DAT"), december_history);
    PtySession next(the_day());
    finish(next);
    EXPECT_EQ(next.exit_code(), 0);
    EXPECT_EQ(next.bytes_written(), 0u);
    EXPECT_EQ(read("KORVAYR.DAT"), old_month_line);
    return;
  }
  // The backup is the old history: its second name, or its copy.
  EXPECT_EQ(read("KORVALT2.DAT"), old_history);
  if (row.linked) {
    // As the README says: the link replaced by the file it leads to.
    const std::string mend = "cd '" + directory.string() +
                             "' && cp --remove-destination \"$(readlink -f KORVALTO.DAT)\" "
                             "KORVALTO.DAT";
    ASSERT_EQ(std::system(mend.c_str()), 0);
    EXPECT_FALSE(fs::is_symlink(directory / "KORVALTO.DAT"));
    EXPECT_EQ(read("KORVALTO.DAT"), old_history);
  }
  expect_the_next_start_works();
}

INSTANTIATE_TEST_SUITE_P(Faults, NoNewFileBeside, ::testing::ValuesIn(rows),
                         capitalised_words_name<NoNewFile>);

}  // namespace
}  // namespace korvalto::e2e
