#include <sys/stat.h>

#include <functional>

#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

namespace fs = std::filesystem;

// What a fault leaves of a file afterwards.
enum class Kept {
  old_history,  // the history as it was before the run
  new_history,  // today's history
  old_backup,   // the backup as it was before the run
  not_a_file,   // the directory, FIFO or device the test put there, not looked into
};

// A day of Jane's diary where the host refuses a file: each refusal gives its error code (or
// none, where the diary needs no more than the host allows) and loses nothing. The runs that
// depend on permission bits run as an ordinary user (as_nobody()).
struct Refusal {
  const char* what;
  // Makes the fault in the diary's directory, once Jane's diary is there.
  std::function<void(const fs::path&)> make;
  // Takes the fault away again, for the next start.
  std::function<void(const fs::path&)> undo;
  bool as_nobody = false;
  // Runs on a tmpfs mounted read-only after the diary is written.
  bool read_only_file_system = false;
  const char* faults = "";  // for the fault shim (host_faults.cpp)
  // The number after the first "Error number = " on the screen, empty for none; a second
  // error the handler reports after passing over the first.
  const char* shown = "";
  const char* then_shown = "";
  Kept history = Kept::old_history;
  Kept backup = Kept::old_history;
};

void PrintTo(const Refusal& refusal, std::ostream* out) {
  *out << refusal.what;
}

void set_mode(const fs::path& path, mode_t mode) {
  ASSERT_EQ(::chmod(path.c_str(), mode), 0) << path;
}

// Replaces `name` with something that is no ordinary file.
void replace_with(const fs::path& directory, const char* name,
                  const std::function<void(const fs::path&)>& make) {
  fs::remove(directory / name);
  make(directory / name);
}

const std::string jane_history = "03-06-2027\r\n 180 \r\n 181 \r\n";

void put_history_back(const fs::path& directory) {
  fs::remove_all(directory / "KORVALTO.DAT");
  std::ofstream(directory / "KORVALTO.DAT", std::ios::binary) << jane_history;
}

void make_fifo(const fs::path& path) {
  ASSERT_EQ(::mkfifo(path.c_str(), 0666), 0);
}

const Refusal refusals[] = {
    {"a read-only history: no new history beside it",
     [](const fs::path& d) { set_mode(d / "KORVALTO.DAT", 0444); },
     [](const fs::path& d) { set_mode(d / "KORVALTO.DAT", 0644); }, false, false, "", "75", "",
     Kept::old_history, Kept::old_history},
    {"a read-only backup cannot be deleted",
     [](const fs::path& d) { set_mode(d / "KORVALT2.DAT", 0444); },
     [](const fs::path& d) { set_mode(d / "KORVALT2.DAT", 0644); }, false, false, "", "75", "",
     Kept::old_history, Kept::old_backup},
    {"a read-only configuration is all the diary needs",
     [](const fs::path& d) { set_mode(d / "KORVALTO.CFG", 0444); },
     [](const fs::path& d) { set_mode(d / "KORVALTO.CFG", 0644); }, false, false, "", "", "",
     Kept::new_history, Kept::old_history},
    {"a read-only directory", [](const fs::path& d) { set_mode(d, 0555); },
     [](const fs::path& d) { set_mode(d, 0755); }, true, false, "", "75", "", Kept::old_history,
     Kept::old_backup},
    {"a read-only file system", [](const fs::path&) {}, [](const fs::path&) {}, false, true, "",
     "70", "", Kept::old_history, Kept::old_backup},
    {"a read-only file system, through the shim", [](const fs::path&) {}, [](const fs::path&) {},
     false, false, "create=EROFS,link=EROFS,rename=EROFS,unlink=EROFS", "70", "", Kept::old_history,
     Kept::old_backup},
    {"the configuration unreadable", [](const fs::path& d) { set_mode(d / "KORVALTO.CFG", 0200); },
     [](const fs::path& d) { set_mode(d / "KORVALTO.CFG", 0644); }, true, false, "", "75", "",
     Kept::old_history, Kept::old_backup},
    {"the configuration a FIFO: never waited for",
     [](const fs::path& d) { replace_with(d, "KORVALTO.CFG", make_fifo); },
     [](const fs::path& d) {
       fs::remove(d / "KORVALTO.CFG");
       std::ofstream(d / "KORVALTO.CFG", std::ios::binary)
           << "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n";
     },
     false, false, "", "75", "", Kept::old_history, Kept::old_backup},
    {"a history that is a directory",
     [](const fs::path& d) {
       replace_with(d, "KORVALTO.DAT", [](const fs::path& p) { fs::create_directory(p); });
     },
     put_history_back, false, false, "", "75", "", Kept::not_a_file, Kept::old_backup},
    {"a history that is a FIFO: never waited for",
     [](const fs::path& d) { replace_with(d, "KORVALTO.DAT", make_fifo); }, put_history_back, false,
     false, "", "75", "", Kept::not_a_file, Kept::old_backup},
    {"a history that is a device that never ends",
     [](const fs::path& d) {
       replace_with(d, "KORVALTO.DAT",
                    [](const fs::path& p) { fs::create_symlink("/dev/zero", p); });
     },
     put_history_back, false, false, "", "75", "", Kept::not_a_file, Kept::old_backup},
    {"a backup that is a directory: passed over, then no second name",
     [](const fs::path& d) {
       replace_with(d, "KORVALT2.DAT", [](const fs::path& p) { fs::create_directory(p); });
     },
     [](const fs::path& d) { fs::remove_all(d / "KORVALT2.DAT"); }, false, false, "", "53",
     "Error number =  58", Kept::old_history, Kept::not_a_file},
    {"a backup that is a FIFO",
     [](const fs::path& d) { replace_with(d, "KORVALT2.DAT", make_fifo); },
     [](const fs::path& d) { fs::remove(d / "KORVALT2.DAT"); }, false, false, "", "53",
     "Error number =  58", Kept::old_history, Kept::not_a_file},
};

class RefusedFile : public FaultRun, public ::testing::WithParamInterface<Refusal> {};

TEST_P(RefusedFile, GivesItsCodeAndLosesNothing) {
  const Refusal& refusal = GetParam();
  if (refusal.read_only_file_system && !mount_small_disk(256 * 1024)) {
    GTEST_SKIP() << "no tmpfs may be mounted here: the shim's read-only file system stands "
                    "for it";
  }
  jane_with_two_weights();
  refusal.make(directory);
  if (refusal.read_only_file_system) {
    ASSERT_TRUE(disk->set_read_only(true));
  }
  PtyOptions options = diary();
  if (*refusal.faults != '\0') options = with_faults(options, refusal.faults);
  if (refusal.as_nobody) options = as_nobody(options);
  {
    PtySession session(options);
    // The history is read before the weight is asked: a refused one asks nothing.
    ASSERT_TRUE(session.wait_until(
        [&] { return session.exited() || session.screen_text().find("? ") != std::string::npos; }));
    if (!session.exited()) session.type("179\r");
    finish(session);
    if (*refusal.shown == '\0') {
      EXPECT_EQ(session.screen_text().find("Error number"), std::string::npos)
          << session.screen_text();
      EXPECT_EQ(session.exit_code(), 0);
    } else {
      EXPECT_EQ(error_number_shown(session), refusal.shown) << session.screen_text();
      EXPECT_NE(session.screen_text().find(refusal.then_shown), std::string::npos)
          << session.screen_text();
      EXPECT_EQ(session.exit_code(), 1);
    }
    expect_terminal_given_back(session);
  }
  if (refusal.read_only_file_system) {
    ASSERT_TRUE(disk->set_read_only(false));
  }
  refusal.undo(directory);
  const auto expect_kept = [&](const char* name, Kept kept) {
    SCOPED_TRACE(name);
    switch (kept) {
      case Kept::old_history:
        EXPECT_EQ(read(name), old_history);
        break;
      case Kept::new_history:
        EXPECT_EQ(read(name), new_history);
        break;
      case Kept::old_backup:
        EXPECT_EQ(read(name), old_backup);
        break;
      case Kept::not_a_file:
        break;  // the test has undone it
    }
  };
  expect_kept("KORVALTO.DAT", refusal.history);
  expect_kept("KORVALT2.DAT", refusal.backup);
  EXPECT_EQ(read("KORVALTO.CFG"), "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n");
  expect_no_temporaries();
  expect_the_next_start_works();
}

INSTANTIATE_TEST_SUITE_P(Faults, RefusedFile, ::testing::ValuesIn(refusals),
                         capitalised_words_name<Refusal>);

}  // namespace
}  // namespace korvalto::e2e
