#include "platform/linux/descriptors.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <pthread.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <csignal>
#include <functional>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>

#include "platform/linux/pipe_ends.h"

namespace korvalto::platform::linux_host {
namespace {

using namespace std::chrono_literals;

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
void wait_until_full(const PipeEnds& pipe) {
  const int capacity = ::fcntl(pipe.reader.get(), F_GETPIPE_SZ);
  for (int queued = 0; ::ioctl(pipe.reader.get(), FIONREAD, &queued) == 0 && queued < capacity;) {
    std::this_thread::sleep_for(1ms);
  }
}

// More than a pipe holds, so that the writer has to wait for room.
const std::string lots(1 << 20, 'x');

TEST(WriteFully, ANonBlockingDescriptorWithoutRoomIsWaitedOnUntilEveryByteWent) {
  PipeEnds pipe;
  make_non_blocking(pipe.writer.get());
  std::string received;
  std::thread reader([&] {
    wait_until_full(pipe);
    received = read_to_end(pipe.reader.get());
  });
  EXPECT_EQ(write_fully(pipe.writer.get(), lots.data(), lots.size()), WriteStatus::complete);
  pipe.writer.reset();
  reader.join();
  EXPECT_EQ(received, lots);
}

TEST(WriteFully, ADescriptorThatTakesNothingStallsOnceThePatienceIsSpent) {
  PipeEnds pipe;
  make_non_blocking(pipe.writer.get());
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(write_fully(pipe.writer.get(), lots.data(), lots.size(), 300), WriteStatus::stalled);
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
  PipeEnds pipe;
  const pthread_t writer = ::pthread_self();
  std::string received;
  std::thread reader([&] {
    wait_until_full(pipe);  // the writer is blocked in its write
    ::pthread_kill(writer, SIGUSR1);
    received = read_to_end(pipe.reader.get());
  });
  EXPECT_EQ(write_fully(pipe.writer.get(), lots.data(), lots.size()), WriteStatus::complete);
  pipe.writer.reset();
  reader.join();
  ::sigaction(SIGUSR1, &previous, nullptr);
  EXPECT_EQ(received, lots);
}

TEST(IsTerminal, APipeIsNone) {
  PipeEnds pipe;
  EXPECT_FALSE(is_terminal(pipe.writer.get()));
  EXPECT_FALSE(is_terminal(-1));
}

// Whether every descriptor of the pipe's write end has gone: its reader finds the end at once
// then, and otherwise finds nothing to read yet.
bool writer_gone(const PipeEnds& pipe) {
  make_non_blocking(pipe.reader.get());
  char byte = 0;
  return ::read(pipe.reader.get(), &byte, 1) == 0;
}

TEST(Descriptor, IsClosedHoweverItsHolderLetsItGo) {
  const struct {
    const char* how;
    std::function<void(Descriptor&&)> let_go;
  } endings[] = {
      {"the holder's end", [](Descriptor&& writer) { const Descriptor holder(std::move(writer)); }},
      {"an exception out of the holder's scope",
       [](Descriptor&& writer) {
         try {
           const Descriptor holder(std::move(writer));
           throw std::runtime_error("a refusal after the open");
         } catch (const std::runtime_error&) {
         }
       }},
      {"the end of the holder it was moved on to",
       [](Descriptor&& writer) {
         Descriptor first(std::move(writer));
         const Descriptor second(std::move(first));
         EXPECT_FALSE(first.is_open());
       }},
      {"another descriptor moved over it",
       [](Descriptor&& writer) {
         Descriptor holder(std::move(writer));
         holder = Descriptor();
         EXPECT_FALSE(holder.is_open());
       }},
      {"reset", [](Descriptor&& writer) { writer.reset(); }},
      {"close, which says it went",
       [](Descriptor&& writer) {
         EXPECT_EQ(writer.close(), 0);
         EXPECT_FALSE(writer.is_open());
       }},
  };
  for (const auto& ending : endings) {
    SCOPED_TRACE(ending.how);
    PipeEnds pipe;
    ASSERT_TRUE(pipe.writer.is_open());
    EXPECT_FALSE(writer_gone(pipe));
    ending.let_go(std::move(pipe.writer));
    EXPECT_TRUE(writer_gone(pipe));
  }
}

TEST(Descriptor, AMoveHandsItOnAndLeavesTheOldHolderWithout) {
  PipeEnds pipe;
  Descriptor moved(std::move(pipe.writer));
  EXPECT_FALSE(pipe.writer.is_open());
  EXPECT_LT(pipe.writer.get(), 0);
  pipe.writer.reset();  // holds nothing: closes nothing
  EXPECT_EQ(pipe.writer.close(), 0);
  EXPECT_FALSE(writer_gone(pipe));

  // Moved over a descriptor held elsewhere, it takes that one's place, which is closed.
  PipeEnds other;
  other.writer = std::move(moved);
  EXPECT_TRUE(writer_gone(other));
  EXPECT_FALSE(writer_gone(pipe));
  other.writer.reset();
  EXPECT_TRUE(writer_gone(pipe));
}

TEST(Descriptor, CloseSaysWhyItFailedAndHoldsNothingAfter) {
  // A number that no file is open under: close(2) refuses it.
  constexpr int open_nowhere = 1000;
  ASSERT_EQ(::fcntl(open_nowhere, F_GETFD), -1);
  Descriptor stray(open_nowhere);
  EXPECT_EQ(stray.close(), EBADF);
  EXPECT_FALSE(stray.is_open());
  EXPECT_EQ(stray.close(), 0);
}

}  // namespace
}  // namespace korvalto::platform::linux_host
