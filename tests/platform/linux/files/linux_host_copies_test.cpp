#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "errors/raised_error.h"
#include "files/channel.h"
#include "files/file_management.h"
#include "platform/linux/files/linux_host_files.h"
#include "platform/linux/files/other_file_system.h"
#include "platform/linux/files/scratch_directory.h"
#include "platform/linux/pipe_ends.h"
#include "support/raised_code.h"

namespace korvalto::platform::linux_host {
namespace {

using files::Channel;
using files::FileMode;
using testing::code_of;
using Names = std::vector<std::string>;

// A history of every byte value, line ends and a Ctrl-Z among them, over several of the
// copy's blocks and not a whole number of them.
std::string every_byte_history() {
  std::string bytes = "03-06-2027\r\n 185 \r\n";
  for (int round = 0; round < 700; ++round) {
    for (int value = 0; value < 256; ++value) bytes.push_back(static_cast<char>(value));
  }
  return bytes + " 184 \r\n";
}

// A file system whose hard links fail with `refusal` (0: links work), which has no unnamed
// files when `named` is set: the host's temporaries are all named files there.
OtherFileSystem::Answers links_refused_with(int refusal, bool named = false) {
  return {.link_refusal = refusal, .no_unnamed_files = named};
}

// The diary's files on a file system that answers as `answers` say, while they live: the
// host, its channel and its file management.
struct DiaryFiles {
  explicit DiaryFiles(OtherFileSystem::Answers answers) : file_system(std::move(answers)) {}
  const OtherFileSystem file_system;
  LinuxHostFiles host;
  Channel channel{host};
  files::FileManagement management{host, channel};
};

// Runs `operation` on a host that copies where it would link, with named temporaries when
// `named` is set, in a child whose files may not grow beyond 1,000 bytes: how the child ended,
// an exit of 0 when the operation raised 61 (a full disk).
int status_of_a_copy_on_a_full_disk(bool named,
                                    const std::function<void(files::FileManagement&)>& operation) {
  const pid_t child = ::fork();
  if (child == 0) {
    ::signal(SIGXFSZ, SIG_IGN);  // a write beyond the limit fails with EFBIG instead
    DiaryFiles faulty(links_refused_with(EXDEV, named));
    const rlimit bound{1000, 1000};
    if (::setrlimit(RLIMIT_FSIZE, &bound) != 0) ::_exit(3);
    const std::uint16_t code = code_of([&] { operation(faulty.management); });
    ::_exit(code == 61 ? 0 : 1);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

class LinuxHostCopiesTest : public ScratchDirectoryTest {
 protected:
  // Runs the write-back's rotation and rewrite as the diary does: the backup deleted, the
  // history given the backup's name as well, a new history written.
  static void rotate_and_rewrite(files::FileManagement& management, Channel& channel,
                                 const std::string& today) {
    try {
      management.delete_file("KORVALT2.DAT");
    } catch (const errors::RaisedError&) {
      // No backup yet.
    }
    management.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT");
    channel.open("KORVALTO.DAT", FileMode::output);
    channel.write_text_line(today);
    channel.close();
  }

  LinuxHostFiles host;
  Channel channel{host};
  files::FileManagement management{host, channel};
};

TEST_F(LinuxHostCopiesTest, BackupIsAHardLinkThatKeepsTheOldHistory) {
  write_file("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n");
  const ino_t history = status_of("KORVALTO.DAT").st_ino;
  management.copy_to_new_name("korvalto.dat", "korvalt2.dat");
  EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
  EXPECT_EQ(status_of("KORVALT2.DAT").st_ino, history);
  EXPECT_EQ(status_of("KORVALTO.DAT").st_nlink, 2u);
  EXPECT_EQ(read_file("KORVALT2.DAT"), "03-06-2027\r\n 185 \r\n");

  channel.open("KORVALTO.DAT", FileMode::output);
  channel.write_text_line("03-07-2027");
  channel.write_number_line(183);
  channel.close();
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n 183 \r\n");
  EXPECT_EQ(read_file("KORVALT2.DAT"), "03-06-2027\r\n 185 \r\n");
  EXPECT_EQ(status_of("KORVALT2.DAT").st_ino, history);
  EXPECT_EQ(status_of("KORVALT2.DAT").st_nlink, 1u);
  EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
}

// A watcher looks for the history's name as fast as it can while day after day is rotated
// and rewritten: the name is there at every look.
TEST_F(LinuxHostCopiesTest, HistoryNameNeverDisappears) {
  write_file("KORVALTO.DAT", "03-06-2027\r\n");
  PipeEnds stop;
  const pid_t watcher = ::fork();
  if (watcher == 0) {
    stop.writer.reset();
    ::fcntl(stop.reader.get(), F_SETFL, O_NONBLOCK);
    long looks = 0;
    char byte = 0;
    while (::read(stop.reader.get(), &byte, 1) < 0) {
      if (::access("KORVALTO.DAT", F_OK) != 0) ::_exit(1);
      ++looks;
    }
    ::_exit(looks > 0 ? 0 : 2);
  }
  stop.reader.reset();
  for (int day = 0; day < 300; ++day) {
    rotate_and_rewrite(management, channel, "day " + std::to_string(day));
  }
  ASSERT_EQ(::write(stop.writer.get(), "x", 1), 1);
  stop.writer.reset();
  int status = 0;
  ::waitpid(watcher, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "status " << status;
  EXPECT_EQ(read_file("KORVALTO.DAT"), "day 299\r\n");
  EXPECT_EQ(read_file("KORVALT2.DAT"), "day 298\r\n");
  EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
}

// A history that is a symbolic link gets a backup that is a file of its own, linked or copied,
// and stays a link to the rewritten history.
TEST_F(LinuxHostCopiesTest, SymbolicLinkHistoryGetsARealBackupAndStaysALink) {
  for (const int refusal : {0, EXDEV}) {
    SCOPED_TRACE(refusal == 0 ? "hard link" : "copy");
    std::filesystem::remove_all("store");
    std::filesystem::remove("KORVALTO.DAT");
    std::filesystem::remove("KORVALT2.DAT");
    ASSERT_EQ(::mkdir("store", 0777), 0);
    write_file("store/history.txt", "03-06-2027\r\n 185 \r\n");
    ASSERT_EQ(::symlink("store/history.txt", "KORVALTO.DAT"), 0);
    DiaryFiles faulty(links_refused_with(refusal));

    rotate_and_rewrite(faulty.management, faulty.channel, "03-07-2027");
    EXPECT_TRUE(S_ISLNK(mode_of("KORVALTO.DAT")));
    EXPECT_TRUE(S_ISREG(mode_of("KORVALT2.DAT")));
    EXPECT_EQ(read_file("KORVALT2.DAT"), "03-06-2027\r\n 185 \r\n");
    EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n");
    EXPECT_EQ(read_file("store/history.txt"), "03-07-2027\r\n");
    EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT", "store"}));
    EXPECT_EQ(directory_names("store"), Names{"history.txt"});
  }
}

// The copy's codes where the names are at fault, the same whether the host links or copies the
// bytes.
TEST_F(LinuxHostCopiesTest, CopyToNewNameRaisesItsCodes) {
  struct Case {
    const char* what;
    const char* old_name;
    const char* new_name;
    std::uint16_t code;
  };
  for (const Case& c : {
           Case{"missing history", "MISSING.DAT", "X.DAT", 53},
           Case{"backup there in lower case", "KORVALTO.DAT", "KORVALT2.DAT", 58},
           Case{"missing directory", "KORVALTO.DAT", "NODIR/X.DAT", 76},
           Case{"missing directory of the history", "NODIR/KORVALTO.DAT", "X.DAT", 76},
           Case{"pattern", "KORVALTO.DAT", "X?.DAT", 64},
           Case{"bad name", "KORVALTO.DAT", "A|B.DAT", 64},
       }) {
    for (const int refusal : {0, EXDEV}) {
      DiaryFiles faulty(links_refused_with(refusal));
      write_file("KORVALTO.DAT", "history\r\n");
      write_file("korvalt2.dat", "backup\r\n");
      EXPECT_EQ(code_of([&] { faulty.management.copy_to_new_name(c.old_name, c.new_name); }),
                c.code)
          << c.what << (refusal == 0 ? "" : ", links refused");
      EXPECT_EQ(read_file("KORVALTO.DAT"), "history\r\n") << c.what;
      EXPECT_EQ(read_file("korvalt2.dat"), "backup\r\n") << c.what;
      EXPECT_EQ(directory_names(), (Names{"KORVALTO.DAT", "korvalt2.dat"})) << c.what;
    }
  }

  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", "NEW.DAT"); }), 55);
  channel.close();
  channel.open("NEW.DAT", FileMode::output);
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", "NEW.DAT"); }), 55);
  channel.close_all();
  EXPECT_EQ(read_file("NEW.DAT"), "");
  EXPECT_EQ(status_of("KORVALTO.DAT").st_nlink, 1u);

  // A directory that takes no new name: access denied, 58.
  ASSERT_EQ(::unlink("NEW.DAT"), 0);
  as_ordinary_user([&] {
    write_file("HISTORY.DAT", "history\r\n");
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_EQ(code_of([&] { management.copy_to_new_name("HISTORY.DAT", "NEW.DAT"); }), 58);
    ASSERT_EQ(::chmod(".", 0755), 0);
  });
  EXPECT_EQ(directory_names(), (Names{"HISTORY.DAT", "KORVALTO.DAT", "korvalt2.dat"}));
}

// Where the host refuses a hard link, the backup is a copy, byte for byte, with the history's
// permission bits, and nothing else is left in the directory: for each refusal, made through
// an unnamed temporary and through a named one.
TEST_F(LinuxHostCopiesTest, CopyStandsInWhereLinksAreRefused) {
  const std::string history = every_byte_history();
  for (const int refusal : {EXDEV, EPERM, EOPNOTSUPP, EMLINK}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE("errno " + std::to_string(refusal) + (named ? ", named" : ", unnamed"));
      write_file("KORVALTO.DAT", history);
      ASSERT_EQ(::chmod("KORVALTO.DAT", 0640), 0);
      std::filesystem::remove("KORVALT2.DAT");
      DiaryFiles faulty(links_refused_with(refusal, named));

      faulty.management.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT");
      EXPECT_EQ(read_file("KORVALT2.DAT"), history);
      EXPECT_EQ(read_file("KORVALTO.DAT"), history);
      EXPECT_NE(status_of("KORVALT2.DAT").st_ino, status_of("KORVALTO.DAT").st_ino);
      EXPECT_EQ(status_of("KORVALTO.DAT").st_nlink, 1u);
      EXPECT_EQ(mode_of("KORVALT2.DAT") & 07777, 0640u);
      EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
    }
  }
}

// A backup that appears while the copy is made is never overwritten: the copy takes its name
// without replacing (a link of the unnamed file, renameat2 with RENAME_NOREPLACE for a named
// one), so the copy raises 58 and leaves the newcomer and nothing else.
TEST_F(LinuxHostCopiesTest, BackupAppearingDuringTheCopyIsNeverOverwritten) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    write_file("KORVALTO.DAT", "history\r\n");
    std::filesystem::remove("KORVALT2.DAT");
    OtherFileSystem::Answers racing_answers = links_refused_with(EXDEV, named);
    racing_answers.before_naming = [](const std::string& name) {
      if (name == "KORVALT2.DAT") write_file("KORVALT2.DAT", "appeared\r\n");
    };
    DiaryFiles racing(std::move(racing_answers));

    EXPECT_EQ(code_of([&] { racing.management.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT"); }),
              58);
    EXPECT_EQ(read_file("KORVALT2.DAT"), "appeared\r\n");
    EXPECT_EQ(read_file("KORVALTO.DAT"), "history\r\n");
    EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
  }
}

// A real other device: a backup in /dev/shm, a file system of its own where there is one.
TEST_F(LinuxHostCopiesTest, BackupOnAnotherDeviceIsACopy) {
  char other_template[] = "/dev/shm/korvalto-links-XXXXXX";
  if (::mkdtemp(other_template) == nullptr) GTEST_SKIP() << "no /dev/shm to write in";
  const std::string other = other_template;
  const bool other_device = status_of(other).st_dev != status_of(".").st_dev;
  if (!other_device) {
    std::filesystem::remove_all(other);
    GTEST_SKIP() << "/dev/shm is on the same device";
  }
  write_file("KORVALTO.DAT", every_byte_history());
  // The diary's names are upper case; the host finds the directory without regard to case.
  std::string backup = other + "/KORVALT2.DAT";
  for (char& c : backup) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  management.copy_to_new_name("KORVALTO.DAT", backup);
  EXPECT_EQ(read_file(other + "/KORVALT2.DAT"), every_byte_history());
  EXPECT_EQ(directory_names(other), Names{"KORVALT2.DAT"});
  EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
  EXPECT_EQ(code_of([&] { management.copy_to_new_name("KORVALTO.DAT", backup); }), 58);
  std::filesystem::remove_all(other);
}

// The copy raises what a write raises, and leaves nothing: in a child whose files may not
// grow beyond 1,000 bytes, the copy of a longer history meets a full disk (61).
TEST_F(LinuxHostCopiesTest, CopyOnAFullDiskRaises61AndLeavesNothing) {
  write_file("KORVALTO.DAT", std::string(5000, 'x'));
  for (const bool named : {false, true}) {
    const int status = status_of_a_copy_on_a_full_disk(named, [](files::FileManagement& diary) {
      diary.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT");
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (named ? "named" : "unnamed") << ": status " << status;
    EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
    EXPECT_EQ(read_file("KORVALTO.DAT"), std::string(5000, 'x'));
  }
}

// The backup put back over the history: a second name of the backup where the host takes one,
// a copy with the backup's permission bits where it does not, through an unnamed temporary and
// a named one; nothing else is left, a second call changes nothing, and the next write-back
// rotates from it as from any history.
TEST_F(LinuxHostCopiesTest, CopyOverPutsTheBackupInTheHistorysPlace) {
  const std::string backup = every_byte_history();
  for (const int refusal : {0, EXDEV, EPERM}) {
    for (const bool named : {false, true}) {
      SCOPED_TRACE("errno " + std::to_string(refusal) + (named ? ", named" : ", unnamed"));
      std::filesystem::remove("KORVALT2.DAT");
      write_file("KORVALTO.DAT", "03-07-2027\r\n 1820 \r\n");
      write_file("KORVALT2.DAT", backup);
      ASSERT_EQ(::chmod("KORVALT2.DAT", 0640), 0);
      const ino_t backup_file = status_of("KORVALT2.DAT").st_ino;
      DiaryFiles faulty(links_refused_with(refusal, named));

      for (int call = 1; call <= 2; ++call) {
        faulty.management.copy_over_in_one_step("korvalt2.dat", "korvalto.dat");
        EXPECT_EQ(read_file("KORVALTO.DAT"), backup) << "call " << call;
        EXPECT_EQ(read_file("KORVALT2.DAT"), backup) << "call " << call;
        EXPECT_EQ(status_of("KORVALT2.DAT").st_ino, backup_file);
        EXPECT_EQ(status_of("KORVALTO.DAT").st_ino == backup_file, refusal == 0);
        EXPECT_EQ(mode_of("KORVALTO.DAT") & 07777, 0640u);
        EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
      }
      rotate_and_rewrite(faulty.management, faulty.channel, "03-07-2027");
      EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n");
      EXPECT_EQ(read_file("KORVALT2.DAT"), backup);
      EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
    }
  }
}

// A watcher reads the history as fast as it can while the backup is put back over it and a
// new history written, again and again: every read finds the history there and whole, the one
// or the other.
TEST_F(LinuxHostCopiesTest, TheBackupTakesTheHistorysPlaceInOneStep) {
  const std::string backup = "03-06-2027\r\n 180 \r\n";
  const std::string today = "03-07-2027\r\n 180 \r\n 1820 \r\n";
  for (const int refusal : {0, EXDEV}) {
    SCOPED_TRACE(refusal == 0 ? "hard link" : "copy");
    write_file("KORVALT2.DAT", backup);
    write_file("KORVALTO.DAT", today);
    DiaryFiles faulty(links_refused_with(refusal));
    // The watcher has looked once before the rounds begin, however loaded the machine is.
    PipeEnds stop;
    PipeEnds ready;
    const pid_t watcher = ::fork();
    if (watcher == 0) {
      stop.writer.reset();
      ready.reader.reset();
      ::fcntl(stop.reader.get(), F_SETFL, O_NONBLOCK);
      char byte = 0;
      do {
        Descriptor history(::open("KORVALTO.DAT", O_RDONLY));
        if (!history.is_open()) ::_exit(1);
        char content[64];
        const ssize_t length = ::read(history.get(), content, sizeof content);
        history.reset();
        const std::string seen(content, static_cast<std::size_t>(std::max<ssize_t>(length, 0)));
        if (seen != backup && seen != today) ::_exit(2);
        if (ready.writer.is_open() && ::write(ready.writer.get(), "r", 1) == 1) {
          ready.writer.reset();
        }
      } while (::read(stop.reader.get(), &byte, 1) < 0);
      ::_exit(0);
    }
    stop.reader.reset();
    ready.writer.reset();
    char first_look = 0;
    ASSERT_EQ(::read(ready.reader.get(), &first_look, 1), 1);
    ready.reader.reset();
    for (int round = 0; round < 200; ++round) {
      faulty.management.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT");
      faulty.channel.open("KORVALTO.DAT", FileMode::output);
      faulty.channel.write_text_line("03-07-2027");
      faulty.channel.write_number_line(180);
      faulty.channel.write_number_line(1820);
      faulty.channel.close();
    }
    // A watcher that has ended already reports why through its exit status, not SIGPIPE.
    const auto pipe_handling = ::signal(SIGPIPE, SIG_IGN);
    const ssize_t stopped = ::write(stop.writer.get(), "x", 1);
    ::signal(SIGPIPE, pipe_handling);
    stop.writer.reset();
    int status = 0;
    ::waitpid(watcher, &status, 0);
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << "status " << status << ", stop sent: " << stopped;
    EXPECT_EQ(read_file("KORVALT2.DAT"), backup);
    EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
  }
}

// Until the copy takes the history's place, the history is the old one.
TEST_F(LinuxHostCopiesTest, TheHistoryStaysUntilTheCopyIsWhole) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    write_file("KORVALT2.DAT", every_byte_history());
    write_file("KORVALTO.DAT", "03-07-2027\r\n 1820 \r\n");
    std::string seen;
    OtherFileSystem::Answers watched_answers = links_refused_with(EXDEV, named);
    watched_answers.before_naming = [&](const std::string& name) {
      if (name == "KORVALTO.DAT") seen = read_file("KORVALTO.DAT");
    };
    DiaryFiles watched(std::move(watched_answers));
    watched.management.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT");
    EXPECT_EQ(seen, "03-07-2027\r\n 1820 \r\n");
    EXPECT_EQ(read_file("KORVALTO.DAT"), every_byte_history());
  }
}

// A history that is a symbolic link stays one: the file it points to is replaced.
TEST_F(LinuxHostCopiesTest, CopyOverKeepsASymbolicLinkHistoryALink) {
  for (const int refusal : {0, EXDEV}) {
    SCOPED_TRACE(refusal == 0 ? "hard link" : "copy");
    std::filesystem::remove_all("store");
    std::filesystem::remove("KORVALTO.DAT");
    ASSERT_EQ(::mkdir("store", 0777), 0);
    write_file("store/history.txt", "03-07-2027\r\n 1820 \r\n");
    write_file("KORVALT2.DAT", "03-06-2027\r\n 180 \r\n");
    ASSERT_EQ(::symlink("store/history.txt", "KORVALTO.DAT"), 0);
    DiaryFiles faulty(links_refused_with(refusal));
    faulty.management.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT");
    EXPECT_TRUE(S_ISLNK(mode_of("KORVALTO.DAT")));
    EXPECT_EQ(read_file("store/history.txt"), "03-06-2027\r\n 180 \r\n");
    EXPECT_EQ(read_file("KORVALT2.DAT"), "03-06-2027\r\n 180 \r\n");
    EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT", "store"}));
    EXPECT_EQ(directory_names("store"), Names{"history.txt"});
  }
}

// What is refused leaves both files as they were and nothing beside them.
TEST_F(LinuxHostCopiesTest, CopyOverRefusesWhatItMayNotReplace) {
  struct Case {
    const char* what;
    std::function<void()> arrange;
    std::uint16_t code;
  };
  const Case cases[] = {
      {"no backup", [] { std::filesystem::remove("KORVALT2.DAT"); }, 53},
      {"a backup that is a directory",
       [] {
         std::filesystem::remove("KORVALT2.DAT");
         ASSERT_EQ(::mkdir("KORVALT2.DAT", 0777), 0);
       },
       75},
      {"a read-only history", [] { ASSERT_EQ(::chmod("KORVALTO.DAT", 0444), 0); }, 75},
      {"a history that is a directory",
       [] {
         std::filesystem::remove("KORVALTO.DAT");
         ASSERT_EQ(::mkdir("KORVALTO.DAT", 0777), 0);
       },
       75},
      {"a history that is a FIFO",
       [] {
         std::filesystem::remove("KORVALTO.DAT");
         ASSERT_EQ(::mkfifo("KORVALTO.DAT", 0666), 0);
       },
       75},
  };
  for (const Case& c : cases) {
    for (const int refusal : {0, EXDEV}) {
      SCOPED_TRACE(std::string(c.what) + (refusal == 0 ? "" : ", links refused"));
      std::filesystem::remove_all("KORVALTO.DAT");
      std::filesystem::remove_all("KORVALT2.DAT");
      write_file("KORVALTO.DAT", "03-07-2027\r\n 1820 \r\n");
      write_file("KORVALT2.DAT", "03-06-2027\r\n 180 \r\n");
      c.arrange();
      const struct stat history_before = status_of("KORVALTO.DAT");
      const Names names_before = directory_names();
      DiaryFiles faulty(links_refused_with(refusal));
      EXPECT_EQ(
          code_of([&] { faulty.management.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT"); }),
          c.code);
      EXPECT_EQ(directory_names(), names_before);
      EXPECT_EQ(status_of("KORVALTO.DAT").st_ino, history_before.st_ino);
      if (S_ISREG(history_before.st_mode)) {
        EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n 1820 \r\n");
      }
    }
  }
  std::filesystem::remove_all("KORVALTO.DAT");
  write_file("KORVALTO.DAT", "03-07-2027\r\n 1820 \r\n");
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(code_of([&] { management.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT"); }), 55);
  channel.close();
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n 1820 \r\n");
}

// The copy meets a full disk (61) in a child whose files may not grow beyond 1,000 bytes: the
// history stays, and nothing is left beside it.
TEST_F(LinuxHostCopiesTest, CopyOverOnAFullDiskRaises61AndKeepsTheHistory) {
  write_file("KORVALT2.DAT", std::string(5000, 'x'));
  write_file("KORVALTO.DAT", "03-07-2027\r\n 1820 \r\n");
  for (const bool named : {false, true}) {
    const int status = status_of_a_copy_on_a_full_disk(named, [](files::FileManagement& diary) {
      diary.copy_over_in_one_step("KORVALT2.DAT", "KORVALTO.DAT");
    });
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
        << (named ? "named" : "unnamed") << ": status " << status;
    EXPECT_EQ(directory_names(), (Names{"KORVALT2.DAT", "KORVALTO.DAT"}));
    EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n 1820 \r\n");
  }
}

}  // namespace
}  // namespace korvalto::platform::linux_host
