#pragma once

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "e2e/case_names.h"
#include "e2e/diary_fixture.h"
#include "e2e/small_disk.h"
#include "e2e/terminal_bytes.h"

namespace korvalto::e2e {

// The run with the file-system faults of `rules` (see host_faults.cpp), such as
// "write=ENOSPC" or "flock=ENOLCK".
inline PtyOptions with_faults(PtyOptions options, const std::string& rules) {
  options.preload += std::string(":") + KORVALTO_HOST_FAULTS_PATH;
  options.environment.emplace_back("KORVALTO_FAULTS", rules);
  return options;
}
// The run gets `signal` right before the call `moment` (see kill_at.cpp), such as "fsync:1".
inline PtyOptions with_signal_at(PtyOptions options, const std::string& moment, int signal) {
  options.preload += std::string(":") + KORVALTO_KILL_AT_PATH;
  options.environment.emplace_back("KORVALTO_KILL_AT", moment);
  options.environment.emplace_back("KORVALTO_KILL_SIGNAL", std::to_string(signal));
  return options;
}
// The run is killed (SIGKILL) right before the call `moment`. A file is placed with renameat2
// only as a copy, made where the file system has no links, in a temporary with a name: for
// those moments the file system has neither, and the moment comes.
inline PtyOptions killed_at(PtyOptions options, const std::string& moment) {
  if (moment.starts_with("renameat2:")) {
    options = with_faults(options, "link=EOPNOTSUPP,unnamed=EOPNOTSUPP");
  }
  return with_signal_at(options, moment, SIGKILL);
}

// Holds the lock of the diary's directory as another run would, from the test.
class HeldLock {
 public:
  explicit HeldLock(const std::filesystem::path& directory)
      : fd_(::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << std::strerror(errno);
  }
  ~HeldLock() { ::close(fd_); }
  HeldLock(const HeldLock&) = delete;
  HeldLock& operator=(const HeldLock&) = delete;

 private:
  int fd_;
};

// Whole days of the built diary under a fault: the files, the screen and the next start
// afterwards. Every byte a run writes to its terminal is checked against the sequences the
// renderer sends (finish()).
class FaultRun : public DiaryRun {
 protected:
  void TearDown() override {
    disk.reset();  // unmounted before the directory goes
    DiaryRun::TearDown();
  }

  // Mounts a tmpfs of `bytes` over the diary's directory (empty then) for the rest of the
  // test; false where the test may not mount.
  bool mount_small_disk(std::size_t bytes) {
    disk.emplace(directory.string(), bytes);
    if (!disk->mounted()) disk.reset();
    return disk.has_value();
  }
  std::optional<SmallDisk> disk;

  // Jane's diary, last weighed yesterday: two weights, and the backup of the day before.
  const std::string old_history = std::string(yesterday) + "\r\n 180 \r\n 181 \r\n";
  const std::string old_backup = "03-05-2027\r\n 180 \r\n";
  // The same after a weigh-in of 179 today.
  const std::string new_history = std::string(today) + "\r\n 180 \r\n 181 \r\n 179 \r\n";

  void jane_with_two_weights() {
    // After a run the backup may be a second name of the history: new files, not that one.
    std::filesystem::remove(directory / "KORVALTO.DAT");
    std::filesystem::remove(directory / "KORVALT2.DAT");
    configure_jane();
    write("KORVALTO.DAT", old_history);
    write("KORVALT2.DAT", old_backup);
  }

  // As run_as_nobody(), the diary's directory and files given to nobody first.
  PtyOptions as_nobody(PtyOptions options) {
    if (::geteuid() != 0) return options;
    constexpr uid_t nobody = 65534;
    EXPECT_EQ(::chown(directory.c_str(), nobody, nobody), 0);
    for (const std::string& name : names()) {
      EXPECT_EQ(::lchown((directory / name).c_str(), nobody, nobody), 0) << name;
    }
    return run_as_nobody(std::move(options));
  }

  // Waits for the end of the run; then nothing it wrote to its terminal may drive the
  // terminal other than the renderer does.
  static void finish(PtySession& session) {
    ASSERT_TRUE(session.wait_for_exit());
    expect_clean_output(session);
  }
  static void expect_clean_output(const PtySession& session) {
    EXPECT_EQ(foreign_controls(session.output()), std::vector<std::string>{})
        << "the run wrote to its terminal what the renderer never sends";
  }

  // Weighs in 179 at the prompt and waits for the end.
  static void weigh_in(PtySession& session) {
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("179\r");
    finish(session);
  }

  // After a fatal report: the key prompt, and a key once its short pause is over, which ends
  // the run.
  static void answer_the_key_prompt(PtySession& session) {
    ASSERT_TRUE(session.wait_for_text("Hit any key to return to system"));
    session.pump(std::chrono::milliseconds(500));  // keys typed during its pause do not count
    ASSERT_TRUE(session.type_until_exit("x"));
  }

  // No temporary file of a write is left in the directory.
  void expect_no_temporaries() const {
    for (const std::string& name : names()) {
      EXPECT_FALSE(name.starts_with(".")) << "a temporary file was left: " << name;
    }
  }

  // The next start of the day works: a weigh-in on the old history, the silent gate on the new.
  void expect_the_next_start_works() {
    const bool weighed_in = read("KORVALTO.DAT") == new_history;
    PtySession next(diary());
    if (!weighed_in) weigh_in(next);
    finish(next);
    EXPECT_EQ(next.exit_code(), 0);
    EXPECT_EQ(read("KORVALTO.DAT"), new_history);
    if (weighed_in) {
      EXPECT_EQ(next.bytes_written(), 0u);
    }
  }

  // The number after the first "Error number = " on the screen ("61"), or what stands there.
  static std::string error_number_shown(const PtySession& session) {
    const std::string screen = session.screen_text();
    const std::string label = "Error number = ";
    const std::size_t at = screen.find(label);
    if (at == std::string::npos) return "no error number on the screen";
    const std::size_t start = screen.find_first_not_of(' ', at + label.size());
    return screen.substr(start, screen.find_first_not_of("0123456789", start) - start);
  }
};

}  // namespace korvalto::e2e
