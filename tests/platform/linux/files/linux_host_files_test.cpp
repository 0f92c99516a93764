#include "platform/linux/files/linux_host_files.h"

#include <dirent.h>
#include <grp.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/channel.h"
#include "files/file_management.h"
#include "files/host_answer_codes.h"
#include "platform/linux/files/host_error_map.h"
#include "platform/linux/files/other_file_system.h"
#include "platform/linux/files/scratch_directory.h"
#include "platform/linux/process/linux_process.h"
#include "platform/linux/process/signals.h"
#include "support/raised_code.h"

namespace korvalto::platform::linux_host {
namespace {

using files::Channel;
using files::FileMode;

using testing::code_of;

// A file system without unnamed files: the host's temporaries are all named files there.
const OtherFileSystem::Answers named_temporaries{.no_unnamed_files = true};

class LinuxHostFilesTest : public ScratchDirectoryTest {
 protected:
  // Writes `lines` to `name` through channel 1 and closes it.
  void write_lines(const std::string& name, const std::vector<std::string>& lines) {
    channel.open(name, FileMode::output);
    for (const std::string& line : lines) channel.write_text_line(line);
    channel.close();
  }

  LinuxHostFiles host;
  Channel channel{host};
  files::FileManagement management{host, channel};
};

TEST_F(LinuxHostFilesTest, OpenRefusalsRaiseTheirCodes) {
  ASSERT_EQ(::mkdir("SUB.DAT", 0777), 0);
  write_file("READONLY.DAT", "old\r\n");
  ASSERT_EQ(::chmod("READONLY.DAT", 0444), 0);
  struct Case {
    const char* name;
    FileMode mode;
    std::uint16_t code;
  };
  for (const Case& c :
       {Case{"MISSING.DAT", FileMode::input, 53}, Case{"NODIR/KORVALTO.DAT", FileMode::input, 76},
        Case{"NODIR/KORVALTO.DAT", FileMode::output, 76},
        Case{"READONLY.DAT", FileMode::output, 75}, Case{"SUB.DAT", FileMode::input, 75},
        Case{"SUB.DAT", FileMode::output, 75}, Case{"READONLY.DAT/X.DAT", FileMode::input, 76}}) {
    EXPECT_EQ(code_of([&] { channel.open(c.name, c.mode); }), c.code) << c.name;
    channel.close_all();
  }
  EXPECT_EQ(read_file("READONLY.DAT"), "old\r\n");
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"READONLY.DAT", "SUB.DAT"}));
}

// A FIFO would hold an open until a writer comes, a device reads on for ever: anything but an
// ordinary file is refused at once, for reading and for writing, as a directory is.
TEST_F(LinuxHostFilesTest, AFifoOrADeviceIsRefusedAtOnceWith75) {
  ASSERT_EQ(::mkfifo("PIPE.DAT", 0666), 0);
  ASSERT_EQ(::symlink("/dev/zero", "ZERO.DAT"), 0);
  ASSERT_EQ(::symlink("/dev/null", "NULL.DAT"), 0);
  ::alarm(20);  // a blocked open ends the test instead of hanging it
  for (const char* name : {"PIPE.DAT", "ZERO.DAT", "NULL.DAT"}) {
    for (const FileMode mode : {FileMode::input, FileMode::output}) {
      SCOPED_TRACE(std::string(name) + (mode == FileMode::input ? " input" : " output"));
      EXPECT_EQ(code_of([&] { channel.open(name, mode); }), 75);
      channel.close_all();
    }
    EXPECT_EQ(code_of([&] { management.copy_to_new_name(name, "KORVALT2.DAT"); }), 58);
  }
  ::alarm(0);
  EXPECT_TRUE(S_ISFIFO(mode_of("PIPE.DAT")));
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"NULL.DAT", "PIPE.DAT", "ZERO.DAT"}));
}

// The end of a file, however large: a few bytes or a block in, far in, and in a sparse file of
// a gigabyte, whose hole is never read.
TEST_F(LinuxHostFilesTest, ASkipToTheLastBytesReadsOnlyThose) {
  std::string pattern;
  for (int i = 0; pattern.size() < 20000; ++i) pattern += std::to_string(i) + ",";
  const struct {
    const char* name;
    std::size_t size;
    std::uint64_t count;
  } cases[] = {
      {"an empty file", 0, 4096},
      {"a file shorter than the end", 300, 4096},
      {"a file as long as the end", 4096, 4096},
      {"a short skip", 600, 400},
      {"a skip of a block", 1000, 488},
      {"a long skip", 20000, 4096},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string bytes = pattern.substr(0, c.size);
    write_file("KORVALTO.CSV", bytes);
    const auto file = host.open_for_reading("korvalto.csv");
    const std::uint64_t skipped = file->skip_to_last(c.count);
    EXPECT_EQ(skipped, c.size > c.count ? c.size - c.count : 0);
    std::string read;
    std::array<std::byte, 100> block{};
    while (const std::size_t count = file->read(block)) {
      read.append(reinterpret_cast<const char*>(block.data()), count);
    }
    EXPECT_EQ(read, bytes.substr(static_cast<std::size_t>(skipped)));
  }
  write_file("KORVALTO.CSV", "date,weight\r\n");
  std::filesystem::resize_file("KORVALTO.CSV", std::uint64_t{1} << 30);
  std::ofstream("KORVALTO.CSV", std::ios::binary | std::ios::app) << "\r\n2027-03-06,180\r\n";
  const auto file = host.open_for_reading("KORVALTO.CSV");
  EXPECT_EQ(file->skip_to_last(18), (std::uint64_t{1} << 30));
  std::array<std::byte, 64> block{};
  const std::size_t count = file->read(block);
  EXPECT_EQ(std::string(reinterpret_cast<const char*>(block.data()), count),
            "\r\n2027-03-06,180\r\n");
  EXPECT_EQ(file->read(block), 0u);
}

TEST_F(LinuxHostFilesTest, UnreadableFileRaises75) {
  as_ordinary_user([&] {
    write_file("KORVALTO.DAT", "03-07-2027\r\n");
    ASSERT_EQ(::chmod("KORVALTO.DAT", 0200), 0);
    EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::input); }), 75);
  });
}

TEST_F(LinuxHostFilesTest, DirectoryThatTakesNoNewFileRaises75ForANewFile) {
  as_ordinary_user([&] {
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::output); }), 75);
    EXPECT_EQ(directory_names(), std::vector<std::string>{});
  });
}

// The new content never goes into the old file: where it cannot be a file of its own beside
// it, the open is refused and the old file stays as it was, even though it is writable.
TEST_F(LinuxHostFilesTest, DirectoryThatTakesNoNewFileRefusesAWritableFile) {
  as_ordinary_user([&] {
    write_file("KORVALTO.DAT", "a much longer old content\r\n");
    ASSERT_EQ(::chmod(".", 0555), 0);
    EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::output); }), 75);
    EXPECT_EQ(read_file("KORVALTO.DAT"), "a much longer old content\r\n");
    EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.DAT"});
  });
}

TEST_F(LinuxHostFilesTest, FindsNamesWithoutRegardToCase) {
  write_file("korvalto.cfg", "Jan\r\n 5 \r\n");
  channel.open("KORVALTO.CFG", FileMode::input);
  EXPECT_EQ(channel.read_text_item(), "Jan");
  EXPECT_EQ(channel.read_number_item(), 5.0f);
  channel.close();

  // Replaced, it keeps its own name: never two files side by side.
  write_lines("KORVALTO.CFG", {"Eve"});
  EXPECT_EQ(directory_names(), std::vector<std::string>{"korvalto.cfg"});
  EXPECT_EQ(read_file("korvalto.cfg"), "Eve\r\n");
}

TEST_F(LinuxHostFilesTest, FindsDirectoriesWithoutRegardToCase) {
  ASSERT_EQ(::mkdir("Diary", 0777), 0);
  write_lines("diary/korvalto.dat", {"03-07-2027"});
  EXPECT_EQ(directory_names("Diary"), std::vector<std::string>{"KORVALTO.DAT"});
}

TEST_F(LinuxHostFilesTest, CreatesNewFilesInUpperCaseWithTheUmaskMode) {
  const mode_t old_mask = ::umask(022);
  write_lines("korvalt2.dat", {"03-07-2027"});
  ::umask(old_mask);
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALT2.DAT"});
  EXPECT_EQ(read_file("KORVALT2.DAT"), "03-07-2027\r\n");
  EXPECT_EQ(mode_of("KORVALT2.DAT") & 07777, 0644u);
}

TEST_F(LinuxHostFilesTest, ReplacedFileKeepsItsMode) {
  write_file("KORVALTO.DAT", "old\r\n");
  ASSERT_EQ(::chmod("KORVALTO.DAT", 0604), 0);
  write_lines("KORVALTO.DAT", {"new"});
  EXPECT_EQ(read_file("KORVALTO.DAT"), "new\r\n");
  EXPECT_EQ(mode_of("KORVALTO.DAT") & 07777, 0604u);
}

TEST_F(LinuxHostFilesTest, SymbolicLinkStaysALink) {
  ASSERT_EQ(::mkdir("store", 0777), 0);
  write_file("store/history.txt", "old\r\n");
  ASSERT_EQ(::symlink("store/history.txt", "KORVALTO.DAT"), 0);
  write_lines("KORVALTO.DAT", {"new"});
  EXPECT_TRUE(S_ISLNK(mode_of("KORVALTO.DAT")));
  EXPECT_EQ(read_file("store/history.txt"), "new\r\n");
  EXPECT_EQ(directory_names("store"), std::vector<std::string>{"history.txt"});
}

// The new content is made beside the file the link leads to: where that directory takes no new
// file, the write is refused there, though the diary's own directory would take one.
TEST_F(LinuxHostFilesTest, SymbolicLinkIntoADirectoryThatTakesNoNewFileIsRefused) {
  as_ordinary_user([&] {
    ASSERT_EQ(::mkdir("store", 0777), 0);
    write_file("store/history.txt", "old\r\n");
    ASSERT_EQ(::symlink("store/history.txt", "KORVALTO.DAT"), 0);
    ASSERT_EQ(::chmod("store", 0555), 0);
    EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::output); }), 75);
    EXPECT_EQ(read_file("store/history.txt"), "old\r\n");
    EXPECT_EQ(directory_names("store"), std::vector<std::string>{"history.txt"});
    EXPECT_EQ(directory_names(), (std::vector<std::string>{"KORVALTO.DAT", "store"}));
    ASSERT_EQ(::chmod("store", 0755), 0);
  });
}

TEST_F(LinuxHostFilesTest, OldFileStaysWholeUntilTheClose) {
  write_file("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n 184 \r\n");
  channel.open("KORVALTO.DAT", FileMode::output);
  channel.write_text_line("03-07-2027");
  channel.write_number_line(183);
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-06-2027\r\n 185 \r\n 184 \r\n");
  channel.close();
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n 183 \r\n");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.DAT"});
}

TEST_F(LinuxHostFilesTest, CloseWithNothingWrittenLeavesAnEmptyFile) {
  write_file("KORVAYR.DAT", "01-05-1991     185 \r\n");
  channel.open("KORVAYR.DAT", FileMode::output);
  channel.close();
  EXPECT_EQ(read_file("KORVAYR.DAT"), "");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVAYR.DAT"});
}

TEST_F(LinuxHostFilesTest, WorksInADirectoryWhosePathBreaksTheNameRules) {
  ASSERT_EQ(::mkdir("My Diary, 2027", 0777), 0);
  ASSERT_EQ(::chdir("My Diary, 2027"), 0);
  write_lines("KORVALTO.DAT", {"03-07-2027"});
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(channel.read_text_item(), "03-07-2027");
}

// Runs `ending` in a child that has opened KORVALTO.DAT for output and written to it, on a file
// system that answers as `answers` say (the real one by default), and returns how the child
// ended. `before` runs in the child before the open.
int end_child_while_writing(
    const std::function<void(Channel&)>& ending, const OtherFileSystem::Answers& answers = {},
    const std::function<void()>& before = [] {}) {
  const pid_t child = ::fork();
  if (child == 0) {
    // Nothing may leave the child but through `ending`: an exception ends it here.
    [&]() noexcept {
      before();
      const OtherFileSystem file_system(answers);
      LinuxHostFiles child_host;
      Channel child_channel(child_host);
      child_channel.open("KORVALTO.DAT", FileMode::output);
      for (int line = 0; line < 200; ++line) child_channel.write_text_line("new content");
      ending(child_channel);
    }();
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  return status;
}

TEST_F(LinuxHostFilesTest, KillDuringAWriteLeavesTheOldFileWhole) {
  const std::string old_content = "03-06-2027\r\n 185 \r\n";
  write_file("KORVALTO.DAT", old_content);
  const int status = end_child_while_writing([](Channel&) { ::raise(SIGKILL); });
  ASSERT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(read_file("KORVALTO.DAT"), old_content);
}

TEST_F(LinuxHostFilesTest, NoOtherEndingLeavesATemporaryFile) {
  const std::string old_content = "03-06-2027\r\n 185 \r\n";
  write_file("KORVALTO.DAT", old_content);
  struct Ending {
    const char* what;
    std::function<void(Channel&)> end;
  };
  for (const Ending& ending : {
           Ending{"abort", [](Channel&) { std::abort(); }},
           Ending{"exit without close", [](Channel&) { std::exit(0); }},
           Ending{"SIGTERM", [](Channel&) { ::raise(SIGTERM); }},
           Ending{"SIGSEGV", [](Channel&) { ::raise(SIGSEGV); }},
           Ending{"an exception nobody takes", [](Channel&) { throw std::runtime_error("x"); }},
       }) {
    // Unnamed temporaries vanish with the process; named ones are removed on the way out.
    for (const bool named : {false, true}) {
      end_child_while_writing(ending.end, {.no_unnamed_files = named});
      EXPECT_EQ(read_file("KORVALTO.DAT"), old_content) << ending.what << ", named " << named;
      EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.DAT"})
          << ending.what << ", named " << named;
    }
  }
  // The end of program's close of every channel commits.
  end_child_while_writing([](Channel& open) { open.close_all(); });
  EXPECT_EQ(read_file("KORVALTO.DAT").substr(0, 13), "new content\r\n");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.DAT"});
}

// The last step of the clean-up chain, put there in place of the terminal's restore: whether
// the chain removed the temporary file before it, told by the exit code.
void exit_telling_whether_the_file_is_gone() noexcept {
  ::_exit(directory_names() == std::vector<std::string>{"KORVALTO.DAT"} ? 42 : 43);
}

TEST_F(LinuxHostFilesTest, ACrashRemovesTheTemporaryFileBeforeTheTerminalIsGivenBack) {
  const std::string old_content = "03-06-2027\r\n 185 \r\n";
  write_file("KORVALTO.DAT", old_content);
  // A named temporary, which the clean-up chain has to remove.
  const int status = end_child_while_writing(
      [](Channel&) {
        if (directory_names().size() != 2) ::_exit(44);
        signals::set_clean_up(signals::CleanUp::restore_terminal,
                              exit_telling_whether_the_file_is_gone);
        ::raise(SIGSEGV);
      },
      named_temporaries);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 42);
  EXPECT_EQ(read_file("KORVALTO.DAT"), old_content);
}

TEST_F(LinuxHostFilesTest, SigtermWhileAFileIsWrittenIsNotedAndTheRunCommits) {
  write_file("KORVALTO.DAT", "03-06-2027\r\n 185 \r\n");
  // The end of program takes the noted signal and closes every channel, which commits.
  const int status = end_child_while_writing([](Channel& open) {
    ::raise(SIGTERM);
    if (LinuxProcess().take_signal() == Signal::terminate) open.close_all();
    ::_exit(0);
  });
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(read_file("KORVALTO.DAT").substr(0, 13), "new content\r\n");
  EXPECT_EQ(directory_names(), std::vector<std::string>{"KORVALTO.DAT"});
}

TEST_F(LinuxHostFilesTest, DeleteFollowsTheRules) {
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 53);

  write_file("KORVALT2.DAT", "old\r\n");
  ASSERT_EQ(::chmod("KORVALT2.DAT", 0444), 0);
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 75);
  EXPECT_EQ(read_file("KORVALT2.DAT"), "old\r\n");
  ASSERT_EQ(::chmod("KORVALT2.DAT", 0644), 0);

  management.delete_file("korvalt2.dat");
  EXPECT_EQ(directory_names(), std::vector<std::string>{});
}

// The delete takes the ordinary files of the name, each of them where names differ in case
// alone (so that the name is free afterwards), and nothing else: a directory or a FIFO of the
// name is no file to delete (53), and stays.
TEST_F(LinuxHostFilesTest, DeleteTakesTheOrdinaryFilesOfTheNameOnly) {
  for (const char* name : {"KORVALT2.DAT", "korvalt2.dat", "KORVALTO.DAT"}) write_file(name, "x");
  ASSERT_EQ(::mkdir("SUB.DAT", 0777), 0);
  ASSERT_EQ(::mkfifo("PIPE.DAT", 0666), 0);
  management.delete_file("Korvalt2.dat");
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"KORVALTO.DAT", "PIPE.DAT", "SUB.DAT"}));
  EXPECT_EQ(code_of([&] { management.delete_file("KORVALT2.DAT"); }), 53);
  EXPECT_EQ(code_of([&] { management.delete_file("SUB.DAT"); }), 53);
  EXPECT_EQ(code_of([&] { management.delete_file("PIPE.DAT"); }), 53);
  EXPECT_EQ(code_of([&] { management.delete_file("*.DAT"); }), 64);
  EXPECT_EQ(directory_names(), (std::vector<std::string>{"KORVALTO.DAT", "PIPE.DAT", "SUB.DAT"}));
}

// Every check for an open file knows the file by any name that leads to it: relative,
// absolute, through "..", in another case, through a symbolic link; and a file being written
// before it exists.
TEST_F(LinuxHostFilesTest, OpenFileIsKnownByEveryNameThatLeadsToIt) {
  ASSERT_EQ(::mkdir("Diary", 0777), 0);
  ASSERT_EQ(::chdir("Diary"), 0);
  ASSERT_EQ(::symlink("korvalto.dat", "LINK.DAT"), 0);
  const std::string here = scratch_ + "/Diary/";
  struct Case {
    std::string opened;  // the name channel 1 has open
    FileMode mode;
    std::string other_name;  // another name of the same file
    bool exists;             // false: the file is being written and not yet there
  };
  for (const Case& c : {
           Case{"KORVALTO.DAT", FileMode::input, here + "KORVALTO.DAT", true},
           Case{"KORVALTO.DAT", FileMode::output, "../diary/korvalto.dat", true},
           Case{here + "korvalto.dat", FileMode::output, "./KORVALTO.DAT", true},
           Case{"../DIARY/korvalto.dat", FileMode::input, "LINK.DAT", true},
           Case{"NEW.DAT", FileMode::output, "../diary/new.dat", false},
           Case{"NEW.DAT", FileMode::output, here + "NEW.DAT", false},
           Case{"../Diary/./NEW.DAT", FileMode::output, "new.dat", false},
       }) {
    const std::string what = c.opened + " open, then " + c.other_name;
    write_file("korvalto.dat", "history\r\n");
    write_file("SPARE.DAT", "spare\r\n");
    channel.open(c.opened, c.mode);
    if (c.mode == FileMode::output) channel.write_text_line("written");

    EXPECT_EQ(code_of([&] { management.copy_to_new_name("SPARE.DAT", c.other_name); }), 55) << what;
    if (c.exists) {
      EXPECT_EQ(code_of([&] { management.delete_file(c.other_name); }), 55) << what;
      EXPECT_EQ(code_of([&] { management.copy_to_new_name(c.other_name, "MOVED.DAT"); }), 55)
          << what;
    }
    channel.close_all();

    const std::string written = c.exists ? "korvalto.dat" : "NEW.DAT";
    EXPECT_EQ(read_file(written), c.mode == FileMode::output ? "written\r\n" : "history\r\n")
        << what;
    EXPECT_EQ(read_file("SPARE.DAT"), "spare\r\n") << what;
    std::vector<std::string> expected_names{"LINK.DAT", "SPARE.DAT", "korvalto.dat"};
    if (!c.exists) expected_names.insert(expected_names.begin() + 1, "NEW.DAT");
    EXPECT_EQ(directory_names(), expected_names) << what;
    ::unlink("NEW.DAT");
  }
}

// While the channel writes a file, old or new, the file of its name in another directory is
// another file: it is linked and deleted as any other, and only the one written is open.
TEST_F(LinuxHostFilesTest, TheSameNameInAnotherDirectoryIsAnotherFile) {
  ASSERT_EQ(::mkdir("Diary", 0777), 0);
  ASSERT_EQ(::mkdir("Other", 0777), 0);
  ASSERT_EQ(::chdir("Diary"), 0);
  for (const std::string name : {"KORVALTO.DAT", "NEW.DAT"}) {
    SCOPED_TRACE(name);
    write_file("KORVALTO.DAT", "history\r\n");
    write_file("../Other/" + name, "other\r\n");
    channel.open(name, FileMode::output);
    channel.write_text_line("written");
    management.copy_to_new_name("../Other/" + name, "../Other/KORVALT2.DAT");
    management.delete_file("../Other/" + name);
    EXPECT_EQ(code_of([&] { management.copy_to_new_name(name, "KORVALT2.DAT"); }), 55);
    channel.close();
    EXPECT_EQ(read_file(name), "written\r\n");
    EXPECT_EQ(read_file("../Other/KORVALT2.DAT"), "other\r\n");
    EXPECT_EQ(directory_names("../Other"), std::vector<std::string>{"KORVALT2.DAT"});
    ::unlink("../Other/KORVALT2.DAT");
  }
}

// The descriptors this process has open.
std::size_t open_descriptor_count() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

// Whatever the host is asked, and however it answers, it keeps no descriptor open once its
// file has gone: a refusal after the open, a discard and a failed copy included.
TEST_F(LinuxHostFilesTest, NoRequestLeavesADescriptorOpenHoweverItEnds) {
  // The first file written takes the signals over, and with them the wake pipe that the
  // process keeps to its end: made before anything is counted.
  signals::take_over();
  ASSERT_EQ(::mkdir("SUB.DAT", 0777), 0);
  ASSERT_EQ(::mkfifo("PIPE.DAT", 0666), 0);
  write_file("KORVALTO.DAT", "03-07-2027\r\n 180 \r\n");
  write_file("READONLY.DAT", "old\r\n");
  ASSERT_EQ(::chmod("READONLY.DAT", 0444), 0);
  // Hard links refused: a copy stands in; where a file takes the copy's name just before it
  // does, the copy is refused its place.
  const OtherFileSystem::Answers no_links{.link_refusal = EXDEV};
  OtherFileSystem::Answers name_taken = no_links;
  name_taken.before_naming = [](const std::string& name) {
    if (name == "KORVALT3.DAT") write_file("KORVALT3.DAT", "in the way\r\n");
  };
  std::array<std::byte, 64> block{};
  const std::array<std::byte, 3> line{std::byte{'x'}, std::byte{'\r'}, std::byte{'\n'}};
  const struct {
    const char* what;
    std::function<void()> request;
  } requests[] = {
      {"a file read to its end",
       [&] {
         const auto file = host.open_for_reading("korvalto.dat");
         while (file->read(block) > 0) {
         }
       }},
      {"a missing file", [&] { EXPECT_THROW(host.open_for_reading("MISSING.DAT"), HostError); }},
      {"a directory read", [&] { EXPECT_THROW(host.open_for_reading("SUB.DAT"), HostError); }},
      {"a FIFO read", [&] { EXPECT_THROW(host.open_for_reading("PIPE.DAT"), HostError); }},
      {"a read-only file written",
       [&] { EXPECT_THROW(host.open_for_writing("READONLY.DAT"), HostError); }},
      {"a FIFO written", [&] { EXPECT_THROW(host.open_for_writing("PIPE.DAT"), HostError); }},
      {"a file written and committed",
       [&] {
         const auto file = host.open_for_writing("KORVALTO.DAT");
         file->write(line);
         file->commit();
       }},
      {"a file written and discarded", [&] { host.open_for_writing("KORVAYR.DAT")->write(line); }},
      {"a copy to a new name", [&] { host.copy_to_new_name("KORVALTO.DAT", "KORVALT2.DAT"); }},
      {"a copy of the bytes to a new name",
       [&] {
         const OtherFileSystem file_system(no_links);
         host.copy_to_new_name("KORVALTO.DAT", "KORVALT4.DAT");
       }},
      {"a copy of the bytes whose name is taken before it takes it",
       [&] {
         const OtherFileSystem file_system(name_taken);
         EXPECT_THROW(host.copy_to_new_name("KORVALTO.DAT", "KORVALT3.DAT"), HostError);
       }},
      {"a copy over a file", [&] { host.copy_over_in_one_step("KORVALT2.DAT", "KORVALT4.DAT"); }},
      {"a copy of the bytes over a file",
       [&] {
         const OtherFileSystem file_system(no_links);
         host.copy_over_in_one_step("KORVALTO.DAT", "KORVALT4.DAT");
       }},
      {"an append", [&] { host.append("KORVALTO.CSV", line); }},
      {"a refused append", [&] { EXPECT_THROW(host.append("READONLY.DAT", line), HostError); }},
      {"the lock taken and let go",
       [] { EXPECT_EQ(LinuxHostFiles().lock_directory(), DirectoryLock::held); }},
  };
  for (const auto& c : requests) {
    SCOPED_TRACE(c.what);
    const std::size_t before = open_descriptor_count();
    c.request();
    EXPECT_EQ(open_descriptor_count(), before);
  }
  EXPECT_EQ(read_file("KORVALT3.DAT"), "in the way\r\n");
  EXPECT_EQ(read_file("KORVALT4.DAT"), "x\r\n");
}

// The host error map, condition by condition, down to the code the diary raises.
TEST(HostErrorMap, GivesTheDiaryCodes) {
  using files::FileOperation;
  struct Case {
    int error_number;
    HostStep step;
    FileOperation operation;
    std::uint16_t code;
  };
  for (const Case& c : {
           Case{ENOENT, HostStep::naming, FileOperation::open_for_input, 53},
           Case{ENOTDIR, HostStep::naming, FileOperation::open_for_input, 76},
           Case{EACCES, HostStep::naming, FileOperation::open_for_input, 75},
           Case{EACCES, HostStep::naming, FileOperation::open_for_output, 75},
           Case{EPERM, HostStep::naming, FileOperation::open_for_output, 75},
           Case{EISDIR, HostStep::naming, FileOperation::open_for_output, 75},
           Case{EROFS, HostStep::naming, FileOperation::open_for_output, 70},
           Case{ETXTBSY, HostStep::naming, FileOperation::open_for_output, 70},
           Case{ENOSPC, HostStep::naming, FileOperation::open_for_output, 67},
           Case{EDQUOT, HostStep::naming, FileOperation::open_for_output, 67},
           Case{EMFILE, HostStep::naming, FileOperation::open_for_input, 67},
           Case{ENFILE, HostStep::naming, FileOperation::open_for_output, 67},
           Case{ENOSPC, HostStep::data, FileOperation::write_block, 61},
           Case{EDQUOT, HostStep::data, FileOperation::write_block, 61},
           Case{EIO, HostStep::data, FileOperation::write_block, 57},
           Case{EIO, HostStep::data, FileOperation::read_block, 57},
           Case{ENOENT, HostStep::naming, FileOperation::search_files, 53},
           Case{ENOTDIR, HostStep::naming, FileOperation::search_files, 53},
           Case{EACCES, HostStep::naming, FileOperation::search_files, 53},
           Case{EIO, HostStep::naming, FileOperation::search_files, 57},
           Case{EROFS, HostStep::naming, FileOperation::search_files, 70},
           Case{EACCES, HostStep::naming, FileOperation::delete_file, 75},
           Case{ENOENT, HostStep::naming, FileOperation::delete_file, 53},
           Case{EEXIST, HostStep::naming, FileOperation::copy_to_new_name, 58},
           Case{EACCES, HostStep::naming, FileOperation::copy_to_new_name, 58},
           Case{ENOENT, HostStep::naming, FileOperation::copy_to_new_name, 53},
           Case{ENOTDIR, HostStep::naming, FileOperation::copy_to_new_name, 76},
           Case{EROFS, HostStep::naming, FileOperation::copy_to_new_name, 70},
           Case{EIO, HostStep::naming, FileOperation::copy_to_new_name, 57},
           Case{EIO, HostStep::data, FileOperation::copy_to_new_name, 57},
           Case{ENOSPC, HostStep::naming, FileOperation::copy_to_new_name, 67},
           Case{EMFILE, HostStep::naming, FileOperation::copy_to_new_name, 67},
           Case{ENOSPC, HostStep::data, FileOperation::copy_to_new_name, 61},
           Case{EFBIG, HostStep::data, FileOperation::copy_to_new_name, 61},
           Case{EINVAL, HostStep::data, FileOperation::copy_to_new_name, 75},
           Case{EACCES, HostStep::naming, FileOperation::copy_over_in_one_step, 75},
           Case{ENOENT, HostStep::naming, FileOperation::copy_over_in_one_step, 53},
           Case{ENOTDIR, HostStep::naming, FileOperation::copy_over_in_one_step, 76},
           Case{EROFS, HostStep::naming, FileOperation::copy_over_in_one_step, 70},
           Case{EIO, HostStep::naming, FileOperation::copy_over_in_one_step, 57},
           Case{ENOSPC, HostStep::naming, FileOperation::copy_over_in_one_step, 67},
           Case{ENOSPC, HostStep::data, FileOperation::copy_over_in_one_step, 61},
           Case{EINVAL, HostStep::data, FileOperation::copy_over_in_one_step, 75},
       }) {
    EXPECT_EQ(files::error_code_for(c.operation, host_answer_for(c.error_number, c.step)), c.code)
        << "errno " << c.error_number;
  }
}

}  // namespace
}  // namespace korvalto::platform::linux_host
