#include "platform/linux/descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace korvalto::platform::linux_host {
namespace {

using namespace std::chrono_literals;

// A pipe, its ends closed at the end of the test.
struct Pipe {
  Pipe() { EXPECT_EQ(::pipe2(ends, O_CLOEXEC), 0); }
  ~Pipe() {
    for (const int end : ends) {
      if (end >= 0) ::close(end);
    }
  }
  Pipe(const Pipe&) = delete;
  Pipe& operator=(const Pipe&) = delete;
  int reader() const { return ends[0]; }
  int writer() const { return ends[1]; }
  int ends[2] = {-1, -1};
};

void make_non_blocking(int fd) {
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK);
}

// Everything `fd` delivers until its writer closes.
std::string read_to_end(int fd) {
  std::string bytes;
  char buffer[4096];
  for (;;) {
    const ssize_t count = ::read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return bytes;
    bytes.append(buffer, static_cast<std::size_t>(count));
  }
}

// Waits until the pipe holds all it can, so that its writer cannot write more.
void wait_until_full(const Pipe& pipe) {
  const int capacity = ::fcntl(pipe.reader(), F_GETPIPE_SZ);
  for (int queued = 0; ::ioctl(pipe.reader(), FIONREAD, &queued) == 0 && queued < capacity;) {
    std::this_thread::sleep_for(1ms);
  }
}

// More than a pipe holds, so that the writer has to wait for room.
const std::string lots(1 << 20, 'x');

TEST(WriteFully, ANonBlockingDescriptorWithoutRoomIsWaitedOnUntilEveryByteWent) {
  Pipe pipe;
  make_non_blocking(pipe.writer());
  std::string received;
  std::thread reader([&] {
    wait_until_full(pipe);
    received = read_to_end(pipe.reader());
  });
  EXPECT_EQ(write_fully(pipe.writer(), lots.data(), lots.size()), WriteStatus::complete);
  ::close(pipe.writer());
  pipe.ends[1] = -1;
  reader.join();
  EXPECT_EQ(received, lots);
}

TEST(WriteFully, ADescriptorThatTakesNothingStallsOnceThePatienceIsSpent) {
  Pipe pipe;
  make_non_blocking(pipe.writer());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(write_fully(pipe.writer(), lots.data(), lots.size(), 300), WriteStatus::stalled);
  const auto waited = std::chrono::steady_clock::now() - start;
  EXPECT_GE(waited, 290ms);  // the patience, counted in whole milliseconds
  EXPECT_LT(waited, 10s);
}

TEST(WriteFully, AWriteCutShortByASignalGoesOn) {
  struct sigaction noting {};
  noting.sa_handler = [](int) {};
  sigemptyset(&noting.sa_mask);
  noting.sa_flags = 0;  // no SA_RESTART: the blocked write returns EINTR or a short count
  struct sigaction previous {};
  ASSERT_EQ(::sigaction(SIGUSR1, &noting, &previous), 0);
  Pipe pipe;
  const pthread_t writer = ::pthread_self();
  std::string received;
  std::thread reader([&] {
    wait_until_full(pipe);  // the writer is blocked in its write
    ::pthread_kill(writer, SIGUSR1);
    received = read_to_end(pipe.reader());
  });
  EXPECT_EQ(write_fully(pipe.writer(), lots.data(), lots.size()), WriteStatus::complete);
  ::close(pipe.writer());
  pipe.ends[1] = -1;
  reader.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(received, lots);
}

TEST(WriteFully, ASocketWhoseReaderHasGoneIsRefusedWithoutSigpipe) {
  int ends[2];
  ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0, ends), 0);
  ::close(ends[1]);
  // SIGPIPE's default action would end the test program here.
  EXPECT_EQ(write_fully(ends[0], "abc", 3, wait_for_ever, Transfer::send_without_sigpipe),
            WriteStatus::refused);
  EXPECT_EQ(errno, EPIPE);
  ::close(ends[0]);
}

TEST(IsTerminal, APipeIsNone) {
  Pipe pipe;
  EXPECT_FALSE(is_terminal(pipe.writer()));
  EXPECT_FALSE(is_terminal(-1));
}

}  // namespace
}  // namespace korvalto::platform::linux_host
