// A standard input that never ends: the diary reads its keys as the line editor takes them,
// no faster, so the weigh-in is done and the memory stays as it was however much is offered.
#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <csignal>
#include <cstdlib>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

extern char** environ;

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// `yes 180` writing into a FIFO, the diary's standard input, for as long as anyone reads it.
class EndlessYes {
 public:
  explicit EndlessYes(const std::filesystem::path& fifo) {
    if (::mkfifo(fifo.c_str(), 0600) != 0) throw std::runtime_error("mkfifo failed");
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // Read and write: the open does not wait for the diary to open the other end.
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, fifo.c_str(), O_RDWR, 0);
    char program[] = "/usr/bin/yes";
    char weight[] = "180";
    char* arguments[] = {program, weight, nullptr};
    const int spawned = ::posix_spawn(&pid_, program, &actions, nullptr, arguments, environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) throw std::runtime_error("yes cannot be started");
  }
  ~EndlessYes() {
    ::kill(pid_, SIGKILL);
    int status = 0;
    ::waitpid(pid_, &status, 0);
  }
  EndlessYes(const EndlessYes&) = delete;
  EndlessYes& operator=(const EndlessYes&) = delete;

 private:
  pid_t pid_ = -1;
};

TEST_F(DiaryRun, YesOneHundredAndEightyWeighsInOneHundredAndEighty) {
  jane_weighed_yesterday();
  const std::filesystem::path fifo = directory / "keys";
  EndlessYes yes(fifo);
  PtyOptions options = diary();
  options.standard_input_file = fifo.string();
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_exit(30s)) << session.screen_text();
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  180 ");
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 180 \r\n");
  EXPECT_EQ(read("KORVALT2.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
}

// Bytes 0 are keys the line editor refuses, one beep each, so the weigh-in waits for ever: the
// run reads on as it takes them, its memory the same after a quarter of a megabyte more, until
// a signal ends it with its files as they were.
TEST_F(DiaryRun, AStandardInputOfEndlessZerosIsReadOnlyAsFastAsItIsTaken) {
  jane_weighed_yesterday();
  PtyOptions options = diary();
  options.standard_input_file = "/dev/zero";
#ifdef KORVALTO_SANITIZED
  // AddressSanitizer holds freed memory back for a while (its quarantine), which would grow
  // with every key however little the run keeps.
  const char* const sanitizer_options = std::getenv("ASAN_OPTIONS");
  options.environment.emplace_back(
      "ASAN_OPTIONS", std::string(sanitizer_options != nullptr ? sanitizer_options : "") +
                          ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0");
#endif
  PtySession session(options);
  ASSERT_TRUE(session.wait_for_text("? "));
  const auto peak_after_reading = [&](std::uint64_t bytes) -> std::optional<std::uint64_t> {
    if (!session.wait_until([&] { return bytes_read_by(session.pid()) >= bytes; }, 120s)) {
      return std::nullopt;
    }
    return peak_resident_kilobytes(session.pid());
  };
  const std::optional<std::uint64_t> early = peak_after_reading(32 * 1024);
  ASSERT_TRUE(early.has_value()) << "read " << bytes_read_by(session.pid()).value_or(0);
  const std::optional<std::uint64_t> later = peak_after_reading(32 * 1024 + 256 * 1024);
  ASSERT_TRUE(later.has_value()) << "read " << bytes_read_by(session.pid()).value_or(0);
  // Held back, each byte would be a key kept in memory: megabytes.
  EXPECT_LT(*later, *early + 1024) << "kilobytes at the peak, against " << *early;
  EXPECT_GT(session.bells(), 1000);  // the refused keys were taken, one by one
  session.send_signal(SIGTERM);
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(session.exit_code(), 143);
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(yesterday) + "\r\n 180 \r\n");
}

}  // namespace
}  // namespace korvalto::e2e
