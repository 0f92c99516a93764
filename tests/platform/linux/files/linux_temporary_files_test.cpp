#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <csignal>
#include <ctime>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "files/channel.h"
#include "platform/linux/files/linux_host_files.h"
#include "platform/linux/files/other_file_system.h"
#include "platform/linux/files/scratch_directory.h"
#include "platform/linux/files/temporary_files.h"
#include "platform/linux/pipe_ends.h"
#include "support/raised_code.h"

namespace korvalto::platform::linux_host {
namespace {

using files::Channel;
using files::FileMode;
using testing::code_of;
using Names = std::vector<std::string>;

const std::string old_history = "03-06-2027\r\n 185 \r\n";

// A file system without unnamed files: the host's temporaries are all named files there.
const OtherFileSystem::Answers named_temporaries{.no_unnamed_files = true};

// How the host refused `request`, or nothing where it did not.
std::optional<HostAnswer> answer_of(const std::function<void()>& request) {
  try {
    request();
  } catch (const HostError& error) {
    return error.answer();
  }
  return std::nullopt;
}

bool has_unnamed_files(const std::string& directory) {
  return Descriptor(::open(directory.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600)).is_open();
}

// What the descriptors of `process` lead to.
std::vector<std::string> open_files_of(pid_t process) {
  const std::string descriptors = "/proc/" + std::to_string(process) + "/fd";
  std::vector<std::string> targets;
  for (const std::string& fd : directory_names(descriptors)) {
    char target[4096];
    const ssize_t length = ::readlink((descriptors + "/" + fd).c_str(), target, sizeof target);
    if (length > 0) targets.emplace_back(target, static_cast<std::size_t>(length));
  }
  return targets;
}

// A child that has opened KORVALTO.DAT for output on a file system that answers as `answers`
// say (the real one by default), written more than a block to it, and now holds it open until
// it is killed.
class ChildHoldingOutput {
 public:
  explicit ChildHoldingOutput(const OtherFileSystem::Answers& answers = {}) {
    PipeEnds ready;
    PipeEnds hold;
    if (!ready.writer.is_open() || !hold.writer.is_open()) return;
    process_ = ::fork();
    if (process_ == 0) {
      ready.reader.reset();
      hold.writer.reset();
      // Nothing may leave the child but the kill: an exception ends it here.
      [&]() noexcept {
        const OtherFileSystem file_system(answers);
        LinuxHostFiles child_host;
        Channel child_channel(child_host);
        child_channel.open("KORVALTO.DAT", FileMode::output);
        for (int line = 0; line < 200; ++line) child_channel.write_text_line("new content");
        const char byte = 'r';
        if (::write(ready.writer.get(), &byte, 1) != 1) ::_exit(3);
        char ignored = 0;
        while (::read(hold.reader.get(), &ignored, 1) != 0) {
        }
      }();
      ::_exit(99);
    }
    ready.writer.reset();
    hold.reader.reset();
    hold_ = std::move(hold.writer);
    char byte = 0;
    holding_ = ::read(ready.reader.get(), &byte, 1) == 1;
  }
  ~ChildHoldingOutput() {
    if (process_ > 0) kill();
  }
  ChildHoldingOutput(const ChildHoldingOutput&) = delete;
  ChildHoldingOutput& operator=(const ChildHoldingOutput&) = delete;

  bool holding() const { return holding_; }
  pid_t process() const { return process_; }
  // SIGKILL, and the child reaped; true when the kill ended it.
  bool kill() {
    ::kill(process_, SIGKILL);
    int status = 0;
    ::waitpid(process_, &status, 0);
    process_ = -1;
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

 private:
  pid_t process_ = -1;
  Descriptor hold_;
  bool holding_ = false;
};

// The id of a process that has ended and been reaped.
pid_t gone_process() {
  const pid_t child = ::fork();
  if (child == 0) ::_exit(0);
  ::waitpid(child, nullptr, 0);
  return child;
}

// The names of the temporaries that `process` made in the current directory.
Names temporaries_of(pid_t process) {
  Names made;
  for (const std::string& name : directory_names()) {
    if (temporary_owner(name) == process) made.push_back(name);
  }
  return made;
}

void set_age(const std::string& path, long seconds) {
  const timespec then{std::time(nullptr) - seconds, 0};
  const timespec times[2] = {then, then};
  ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW);
}

// Reads the history's date as the once-a-day gate does, on a file system that answers as
// `answers` say (the real one by default).
std::string gate_read(const OtherFileSystem::Answers& answers = {}) {
  const OtherFileSystem file_system(answers);
  LinuxHostFiles host;
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::input);
  std::string date = channel.read_text_item();
  channel.close();
  return date;
}

// Writes a history of the one line `content`, on a file system that answers as `answers` say.
void write_history(const std::string& content, const OtherFileSystem::Answers& answers = {}) {
  const OtherFileSystem file_system(answers);
  LinuxHostFiles host;
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::output);
  channel.write_text_line(content);
  channel.close();
}

using LinuxTemporariesTest = ScratchDirectoryTest;

TEST(TemporaryNames, AreTheDiarysOwn) {
  EXPECT_EQ(temporary_name("KORVALTO.DAT", 1234, 5), ".KORVALTO.DAT.korvalto-1234-5");
  EXPECT_EQ(temporary_owner(".KORVALTO.DAT.korvalto-1234-5"), 1234);
  EXPECT_EQ(temporary_owner(temporary_name("a.korvalto-1-1", 77, 0)), 77);
  for (const char* name : {
           "KORVALTO.DAT.korvalto-1234-5",
           ".korvalto-1234-5",
           ".KORVALTO.DAT.korvalto-1234",
           ".KORVALTO.DAT.korvalto-1234-",
           ".KORVALTO.DAT.korvalto--5",
           ".KORVALTO.DAT.korvalto-12a4-5",
           ".KORVALTO.DAT.korvalto-1234-5.bak",
           ".KORVALTO.DAT.korvalto-1234-5-6",
           ".KORVALTO.DAT.Korvalto-1234-5",
           ".KORVALTO.DAT.korvalto-0-5",
           ".KORVALTO.DAT.korvalto-99999999999-1",
           ".KORVALTO.DAT.korvalto- 12-5",
           ".KORVALTO.DAT.korvalto-+12-5",
       }) {
    EXPECT_EQ(temporary_owner(name), std::nullopt) << name;
  }
}

// Where the file system has unnamed files, output being written has no name at all: a kill
// at that moment leaves the directory as it was.
TEST_F(LinuxTemporariesTest, KillWhileWritingLeavesNothingWhereFilesCanBeUnnamed) {
  if (!has_unnamed_files(".")) GTEST_SKIP() << "the scratch file system has no O_TMPFILE";
  write_file("KORVALTO.DAT", old_history);
  ChildHoldingOutput child;
  ASSERT_TRUE(child.holding());
  EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
  // The child writes to a file of this directory that has no name.
  bool unnamed_file_open = false;
  for (const std::string& target : open_files_of(child.process())) {
    if (target.starts_with(scratch_ + "/") && target.ends_with(" (deleted)")) {
      unnamed_file_open = true;
    }
  }
  EXPECT_TRUE(unnamed_file_open);

  ASSERT_TRUE(child.kill());
  EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
  EXPECT_EQ(read_file("KORVALTO.DAT"), old_history);
  write_history("03-07-2027");
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n");
  EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
}

TEST(StagedNames, AreOnePerTargetAndNoTemporarys) {
  EXPECT_EQ(staged_name("KORVALTO.CFG"), ".KORVALTO.CFG.korvalto-staged");
  EXPECT_EQ(staged_target(".KORVALTO.CFG.korvalto-staged"), "KORVALTO.CFG");
  EXPECT_EQ(staged_target(staged_name("a.korvalto-staged")), "a.korvalto-staged");
  EXPECT_EQ(temporary_owner(staged_name("KORVALTO.CFG")), std::nullopt);
  for (const char* name : {
           "KORVALTO.CFG.korvalto-staged",
           ".korvalto-staged",
           ".KORVALTO.CFG.korvalto-staged.bak",
           ".KORVALTO.CFG.Korvalto-staged",
           ".KORVALTO.CFG.korvalto-1234-5",
       }) {
    EXPECT_EQ(staged_target(name), std::nullopt) << name;
  }
}

// Stages the configuration in a child that a SIGKILL then ends: the last file of a set, named
// and durable, waiting for a commit that never comes; on a file system that answers as
// `answers` say.
void stage_and_die(const OtherFileSystem::Answers& answers) {
  const pid_t child = ::fork();
  if (child == 0) {
    [&]() noexcept {
      const OtherFileSystem file_system(answers);
      LinuxHostFiles child_host;
      Channel child_channel(child_host);
      child_channel.hold_closes();
      child_channel.open("KORVALTO.CFG", FileMode::output);
      child_channel.write_text_line("Jane");
      child_channel.close();
      child_channel.stage_held("KORVALTO.CFG");
      ::kill(::getpid(), SIGKILL);
    }();
    ::_exit(99);
  }
  int status = 0;
  ::waitpid(child, &status, 0);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL);
}

// A staged file outlives a kill, is told by staged() to every later run, stays through the
// removal of left temporaries while its target is missing, and is gone once a later staging
// of the same target takes its place.
TEST_F(LinuxTemporariesTest, AStagedFileOutlivesItsRunUntilOneTakesItsPlace) {
  for (const bool named : {false, true}) {
    SCOPED_TRACE(named ? "named" : "unnamed");
    const OtherFileSystem::Answers answers{.no_unnamed_files = named};
    stage_and_die(answers);
    const std::string staged = ".KORVALTO.CFG.korvalto-staged";
    ASSERT_EQ(directory_names(), Names{staged});
    EXPECT_EQ(read_file(staged), "Jane\r\n");
    LinuxHostFiles host;
    EXPECT_EQ(host.staged("KORVALTO.CFG").kind, StagedKind::file);
    EXPECT_EQ(host.staged("KORVALTO.DAT").kind, StagedKind::none);

    write_history("03-07-2027", answers);
    EXPECT_EQ(directory_names(), (Names{staged, "KORVALTO.DAT"}));

    const OtherFileSystem file_system(answers);
    Channel channel(host);
    channel.hold_closes();
    channel.open("KORVALTO.CFG", FileMode::output);
    channel.write_text_line("Eve");
    channel.close();
    channel.stage_held("KORVALTO.CFG");
    EXPECT_EQ(read_file(staged), "Eve\r\n");
    EXPECT_EQ(directory_names(), (Names{staged, "KORVALTO.DAT"}));
    channel.commit_held({"KORVALTO.CFG"});
    EXPECT_EQ(host.staged("KORVALTO.CFG").kind, StagedKind::none);
    EXPECT_EQ(directory_names(), (Names{"KORVALTO.CFG", "KORVALTO.DAT"}));
    EXPECT_EQ(read_file("KORVALTO.CFG"), "Eve\r\n");
    ASSERT_EQ(::unlink("KORVALTO.CFG"), 0);
    ASSERT_EQ(::unlink("KORVALTO.DAT"), 0);
  }
}

// A staged file whose target is there after all (a configuration written by hand after the cut
// short run) tells of nothing any more: the next run that writes in the directory removes it,
// and nothing else of that name.
TEST_F(LinuxTemporariesTest, AStagedFileBesideItsTargetIsRemovedByTheNextWritingRun) {
  write_file("korvalto.cfg", "by hand\r\n");
  write_file(".KORVALTO.CFG.korvalto-staged", "Jane\r\n");
  write_file(".KORVAYR.DAT.korvalto-staged", "no target\r\n");
  ASSERT_EQ(::mkdir(".KORVALTO.DAT.korvalto-staged", 0777), 0);
  write_history("03-07-2027");
  EXPECT_EQ(directory_names(),
            (Names{".KORVALTO.DAT.korvalto-staged", ".KORVAYR.DAT.korvalto-staged", "KORVALTO.DAT",
                   "korvalto.cfg"}));
  EXPECT_EQ(read_file("korvalto.cfg"), "by hand\r\n");
  EXPECT_EQ(LinuxHostFiles().staged("KORVALTO.CFG").kind, StagedKind::none);
}

// What stands at a staged name is told by its kind, looked at without following a link; only
// an ordinary file there is read, never what a link leads to nor a FIFO; and everything but a
// directory can be removed, a link itself and not its target.
TEST_F(LinuxTemporariesTest, AStagedNameIsToldByItsKindAndReadOnlyWhereItIsAnOrdinaryFile) {
  const std::string staged = ".KORVALTO.CFG.korvalto-staged";
  const struct {
    const char* what;
    std::function<void()> make;
    StagedKind kind;
    bool removable;
  } shapes[] = {
      {"an ordinary file", [&] { write_file(staged, "Jane\r\n"); }, StagedKind::file, true},
      {"a directory", [&] { ASSERT_EQ(::mkdir(staged.c_str(), 0777), 0); }, StagedKind::directory,
       false},
      {"a link to an ordinary file", [&] { ASSERT_EQ(::symlink("target", staged.c_str()), 0); },
       StagedKind::other, true},
      {"a dangling link", [&] { ASSERT_EQ(::symlink("missing", staged.c_str()), 0); },
       StagedKind::other, true},
      {"a FIFO", [&] { ASSERT_EQ(::mkfifo(staged.c_str(), 0666), 0); }, StagedKind::other, true},
  };
  LinuxHostFiles host;
  EXPECT_EQ(host.staged("KORVALTO.CFG").kind, StagedKind::none);
  EXPECT_EQ(answer_of([&] { host.open_staged("KORVALTO.CFG"); }), HostAnswer::file_not_found);
  host.remove_staged("KORVALTO.CFG");  // nothing there: nothing happens
  for (const auto& shape : shapes) {
    SCOPED_TRACE(shape.what);
    write_file("target", "Jane\r\n");
    shape.make();
    const StagedName found = host.staged("KORVALTO.CFG");
    EXPECT_EQ(found.kind, shape.kind);
    EXPECT_EQ(found.shown, staged);
    if (shape.kind == StagedKind::file) {
      std::array<std::byte, 16> bytes{};
      EXPECT_EQ(host.open_staged("KORVALTO.CFG")->read(bytes), 6u);
    } else {
      EXPECT_EQ(answer_of([&] { host.open_staged("KORVALTO.CFG"); }), HostAnswer::access_denied);
    }
    if (shape.removable) {
      host.remove_staged("KORVALTO.CFG");
      EXPECT_EQ(host.staged("KORVALTO.CFG").kind, StagedKind::none);
    } else {
      EXPECT_EQ(answer_of([&] { host.remove_staged("KORVALTO.CFG"); }), HostAnswer::access_denied);
      EXPECT_EQ(host.staged("KORVALTO.CFG").kind, shape.kind);
      ASSERT_EQ(::rmdir(staged.c_str()), 0);
    }
    EXPECT_EQ(directory_names(), Names{"target"});
    EXPECT_EQ(read_file("target"), "Jane\r\n");
  }
}

// Where temporaries have names, a kill leaves one: the once-a-day gate leaves it alone, and
// the next run that writes in the directory removes it.
TEST_F(LinuxTemporariesTest, NamedTemporaryLeftByAKillIsRemovedByTheNextWritingRun) {
  write_file("KORVALTO.DAT", old_history);
  ChildHoldingOutput child(named_temporaries);
  ASSERT_TRUE(child.holding());
  const pid_t killed = child.process();
  ASSERT_TRUE(child.kill());
  const Names left_names = temporaries_of(killed);
  ASSERT_EQ(left_names.size(), 1u);
  const std::string left = left_names.front();
  EXPECT_TRUE(left.starts_with(".KORVALTO.DAT.korvalto-")) << left;
  ASSERT_EQ(directory_names(), (Names{left, "KORVALTO.DAT"}));
  EXPECT_EQ(read_file(left).substr(0, 13), "new content\r\n");
  EXPECT_EQ(read_file("KORVALTO.DAT"), old_history);

  EXPECT_EQ(gate_read(), "03-06-2027");
  EXPECT_EQ(gate_read(named_temporaries), "03-06-2027");
  EXPECT_EQ(directory_names(), (Names{left, "KORVALTO.DAT"}));

  write_history("03-07-2027", named_temporaries);
  EXPECT_EQ(directory_names(), Names{"KORVALTO.DAT"});
  EXPECT_EQ(read_file("KORVALTO.DAT"), "03-07-2027\r\n");
}

// The removal takes the diary's temporaries of processes that are gone, or that nobody has
// written for a long time, and nothing else: not a name that only looks like one, not a
// directory or a link, not another user's file, not a temporary still being written.
TEST_F(LinuxTemporariesTest, RemovalOfLeftTemporariesTouchesNothingElse) {
  write_file("KORVALTO.DAT", old_history);
  const std::string gone = std::to_string(gone_process());
  ChildHoldingOutput living(named_temporaries);
  ASSERT_TRUE(living.holding());
  const std::string alive = std::to_string(living.process());
  const std::string self = std::to_string(::getpid());
  // The living child's own temporary, being written.
  const Names being_written = temporaries_of(living.process());
  ASSERT_EQ(being_written.size(), 1u);

  const Names removed{".KORVALTO.DAT.korvalto-" + gone + "-0",
                      ".KORVAYR.DAT.korvalto-" + gone + "-3",
                      ".KORVALTO.DAT.korvalto-" + alive + "-900008"};
  Names kept{".KORVALTO.DAT.korvalto-" + alive + "-900009",
             ".KORVALTO.DAT.korvalto-" + self + "-900009",
             "KORVALTO.DAT.korvalto-" + gone + "-0",
             ".KORVALTO.DAT.korvalto-" + gone + "-0.bak",
             ".korvalto-" + gone + "-0",
             ".KORVALTO.DAT.korvalto-" + gone,
             ".KORVALTO.DAT.Korvalto-" + gone + "-0",
             ".KORVALTO.DAT.korvalto-" + gone + "-0-1",
             "KORVALTO.DAT"};
  for (const std::string& name : removed) write_file(name, "x");
  for (const std::string& name : kept) write_file(name, "x");
  write_file("KORVALTO.DAT", old_history);
  // Not written for an hour: its process id now belongs to another program.
  set_age(".KORVALTO.DAT.korvalto-" + alive + "-900008", 3600);
  set_age(".KORVALTO.DAT.korvalto-" + self + "-900009", 3600);
  const std::string directory = ".SUB.korvalto-" + gone + "-0";
  const std::string link = ".LINK.korvalto-" + gone + "-0";
  ASSERT_EQ(::mkdir(directory.c_str(), 0777), 0);
  ASSERT_EQ(::symlink("KORVALTO.DAT", link.c_str()), 0);
  kept.push_back(directory);
  kept.push_back(link);
  if (::geteuid() == 0) {
    const std::string others = ".OTHER.DAT.korvalto-" + gone + "-0";
    write_file(others, "x");
    ASSERT_EQ(::chown(others.c_str(), 65534, 65534), 0);
    kept.push_back(others);
  }
  kept.push_back(being_written.front());
  std::sort(kept.begin(), kept.end());
  Names everything = kept;
  everything.insert(everything.end(), removed.begin(), removed.end());
  std::sort(everything.begin(), everything.end());

  EXPECT_EQ(gate_read(), "03-06-2027");
  EXPECT_EQ(directory_names(), everything);

  const OtherFileSystem file_system(named_temporaries);
  LinuxHostFiles host;
  Channel channel(host);
  channel.open("NEW.DAT", FileMode::output);
  channel.close();
  kept.push_back("NEW.DAT");
  std::sort(kept.begin(), kept.end());
  EXPECT_EQ(directory_names(), kept);
  EXPECT_EQ(read_file("KORVALTO.DAT"), old_history);
}

// Where the directory takes no new file, no file is written in place, whether it has one name
// or two (the backup sharing the history's file): the open is refused, every name keeps the
// old content, and a writable file is no exception.
TEST_F(LinuxTemporariesTest, NoFileIsWrittenInPlace) {
  for (const bool named : {false, true}) {
    for (const bool second_name : {false, true}) {
      SCOPED_TRACE(std::string(named ? "named" : "unnamed") +
                   (second_name ? ", with a second name" : ", of one name"));
      as_ordinary_user([&] {
        const OtherFileSystem file_system({.no_unnamed_files = named});
        write_file("KORVALTO.DAT", old_history);
        if (second_name) {
          ASSERT_EQ(::link("KORVALTO.DAT", "KORVALT2.DAT"), 0);
        }
        const Names before = directory_names();
        ASSERT_EQ(::chmod(".", 0555), 0);
        LinuxHostFiles host;
        Channel channel(host);
        EXPECT_EQ(code_of([&] { channel.open("KORVALTO.DAT", FileMode::output); }), 75);
        channel.close_all();
        EXPECT_EQ(read_file("KORVALTO.DAT"), old_history);
        if (second_name) {
          EXPECT_EQ(read_file("KORVALT2.DAT"), old_history);
        }
        EXPECT_EQ(directory_names(), before);
        ASSERT_EQ(::chmod(".", 0755), 0);
        for (const std::string& name : before) ASSERT_EQ(::unlink(name.c_str()), 0);
      });
    }
  }
}

}  // namespace
}  // namespace korvalto::platform::linux_host
