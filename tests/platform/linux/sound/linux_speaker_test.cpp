#include "platform/linux/sound/linux_speaker.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "console/tone_player.h"
#include "platform/linux/descriptors.h"
#include "platform/sound/square_wave.h"
#include "sound_test_support.h"

namespace korvalto::platform::linux_host {
namespace {

using namespace std::chrono_literals;
using console::sound_clock_time;
using console::TonePlayer;
using Time = Speaker::Time;

constexpr double sample_rate = 48'000;
constexpr Time period = sound_clock_time(1);
constexpr Time write_ahead = 80ms;  // how far the speaker writes ahead of the clock
constexpr auto patience = 30s;      // for conditions that take a moment on a loaded machine

// The default device writes its samples to a raw file, and sends them to the null device.
const char* const file_device =
    "type file\n slave.pcm { type null }\n file \"@DIR@/out.raw\"\n format \"raw\"";

double seconds(Time duration) {
  return std::chrono::duration<double>(duration).count();
}
double seconds_of(std::size_t samples) {
  return static_cast<double>(samples) / sample_rate;
}

// Keeps the device busy with silent tones (frequency 0) until it has opened the file `path`,
// then queues one more, so that what follows is played by a device that is already running.
void warm_up(TonePlayer& player, const std::string& path) {
  const auto deadline = std::chrono::steady_clock::now() + patience;
  do {
    player.tone(0, 5.0f);
  } while (!process_has_open(path) && std::chrono::steady_clock::now() < deadline);
  ASSERT_TRUE(process_has_open(path)) << "the device never opened " << path;
  player.tone(0, 5.0f);
}

TEST(LinuxSpeaker, ASquareWaveAt40HzReachesTheDeviceForTheLengthOfTheTone) {
  AlsaScratch alsa(file_device);
  const std::string out = alsa.path("out.raw");
  CapturedStandardError errors;
  {
    LinuxSpeaker speaker;
    TonePlayer player(speaker);
    ASSERT_NO_FATAL_FAILURE(warm_up(player, out));
    player.tone(40, 10.0f);  // 330 periods: 0.5664 s
    player.wait_until_idle();
    // The device is closed half a second after the sound.
    ASSERT_TRUE(wait_for([&] { return !process_has_open(out); }, patience));
  }

  const std::vector<std::int16_t> samples = read_samples(out);
  const SquareWaveStretch wave = square_wave_stretch(samples, sound::SquareWave::amplitude);
  EXPECT_TRUE(wave.only_full_swings);
  EXPECT_NEAR(seconds_of(wave.length), seconds(sound_clock_time(330)), 0.0001);
  // Two sign changes a period: 2 x 40.0007 x 0.5664 s.
  EXPECT_EQ(wave.sign_changes(), 45);
  for (std::size_t run = 0; run + 1 < wave.runs.size(); ++run) {
    EXPECT_NEAR(static_cast<double>(wave.runs[run]), sample_rate / 80.0014, 1) << run;
  }
  // The silent tones before it and the silence after it.
  EXPECT_GT(seconds_of(wave.first), 0.25);
  EXPECT_GT(seconds_of(samples.size() - wave.first - wave.length), 0.4);
  EXPECT_EQ(errors.text(), "");
}

TEST(LinuxSpeaker, AToneCutOffStopsItsWaveAtOnce) {
  AlsaScratch alsa(file_device);
  const std::string out = alsa.path("out.raw");
  CapturedStandardError errors;
  Time called;
  Time returned;
  Time stopping;
  Time stopped;
  {
    LinuxSpeaker speaker;
    TonePlayer player(speaker);
    ASSERT_NO_FATAL_FAILURE(warm_up(player, out));
    // Called when the silent tone before it is nearly over, so that it starts about then.
    while (player.queued_tones() > 0 || player.periods_left() > 3) {
      speaker.wait_until(speaker.now() + 1ms);
    }
    called = speaker.now();
    player.tone(40, 59.0f);  // 3.342 s, let to sound for 1 s
    returned = speaker.now();
    speaker.wait_until(returned + 1s);
    stopping = speaker.now();
    player.tone(40, 0.0f);
    stopped = speaker.now();
    ASSERT_TRUE(wait_for([&] { return !process_has_open(out); }, patience));
  }

  const SquareWaveStretch wave =
      square_wave_stretch(read_samples(out), sound::SquareWave::amplitude);
  EXPECT_TRUE(wave.only_full_swings);
  // The tone starts one period after it was queued, behind the silent one before it; it stops
  // where it was cut, give or take what was written ahead of the clock.
  EXPECT_GE(seconds_of(wave.length), seconds(stopping - returned - period) - 0.001);
  EXPECT_LE(seconds_of(wave.length), seconds(stopped - called + write_ahead) + 0.002);
  EXPECT_NEAR(static_cast<double>(wave.sign_changes()) / seconds_of(wave.length), 80, 2);
  EXPECT_EQ(errors.text(), "");
}

struct SilentCase {
  const char* what;
  const char* library;
  const char* default_device;
};

TEST(LinuxSpeaker, WithoutTheLibraryOrADeviceTheToneKeepsItsTimeInSilence) {
  const SilentCase cases[] = {
      // alsa-lib would report the unknown device on standard error.
      {"no device", "libasound.so.2", "type plug\n slave.pcm \"nosuch\""},
      {"no library", "libasound-missing.so.2", file_device},
  };
  for (const SilentCase& silent : cases) {
    AlsaScratch alsa(silent.default_device);
    CapturedStandardError errors;
    {
      LinuxSpeaker speaker(silent.library);
      TonePlayer player(speaker);
      const Time start = speaker.now();
      player.tone(40, 5.0f);  // 165 periods
      const Time queued = speaker.now();
      EXPECT_LT(queued - start, 1s) << silent.what;  // at once, whatever the device does
      speaker.wait_until(queued + 10ms);             // the program's own steps
      player.tone(440, 1.0f);                        // waits for the first tone's last period
      const Time second = speaker.now();
      EXPECT_GE(second, start + sound_clock_time(165)) << silent.what;
      EXPECT_LT(second, queued + sound_clock_time(166) + 2s) << silent.what;
      player.wait_until_idle();
      EXPECT_GE(speaker.now(), start + sound_clock_time(1 + 165 + 33)) << silent.what;
    }
    EXPECT_EQ(errors.text(), "") << silent.what;
    EXPECT_FALSE(std::filesystem::exists(alsa.path("out.raw"))) << silent.what;
  }
}

// A pseudo-terminal whose slave is standard error while the object lives.
class TerminalStandardError {
 public:
  TerminalStandardError() : master_(::posix_openpt(O_RDWR | O_NOCTTY)) {
    ::grantpt(master_.get());
    ::unlockpt(master_.get());
    slave_ = Descriptor(::open(::ptsname(master_.get()), O_RDWR | O_NOCTTY));
    saved_ = Descriptor(::dup(STDERR_FILENO));
    ::dup2(slave_.get(), STDERR_FILENO);
    ::fcntl(master_.get(), F_SETFL, O_NONBLOCK);
  }
  ~TerminalStandardError() { ::dup2(saved_.get(), STDERR_FILENO); }

  // Whether standard error is the terminal now.
  bool current() const { return same_file(STDERR_FILENO, slave_.get()); }
  // What the terminal received, waiting up to `timeout` for `expected` to appear.
  std::string received(const std::string& expected, std::chrono::milliseconds timeout) {
    std::string text;
    wait_for(
        [&] {
          char bytes[256];
          ssize_t count;
          while ((count = ::read(master_.get(), bytes, sizeof bytes)) > 0) {
            text.append(bytes, static_cast<std::size_t>(count));
          }
          return text.find(expected) != std::string::npos;
        },
        timeout);
    return text;
  }

  static bool same_file(int one, int other) {
    struct stat first {};
    struct stat second {};
    return ::fstat(one, &first) == 0 && ::fstat(other, &second) == 0 &&
           first.st_dev == second.st_dev && first.st_ino == second.st_ino &&
           first.st_rdev == second.st_rdev;
  }

 private:
  Descriptor master_;
  Descriptor slave_;
  Descriptor saved_;
};

TEST(LinuxSpeaker, StandardErrorOnATerminalIsPointedAwayWhileTheDeviceIsOpen) {
  // A device whose plugin writes to standard error itself: the file plugin's command.
  AlsaScratch alsa(
      "type file\n slave.pcm { type null }\n"
      " file \"|sh -c 'echo plugin-noise >&2; exec cat > @DIR@/out.raw'\"\n format \"raw\"");
  const std::string out = alsa.path("out.raw");
  TerminalStandardError terminal;
  ASSERT_TRUE(terminal.current());
  Descriptor null_device(::open("/dev/null", O_WRONLY | O_CLOEXEC));
  {
    LinuxSpeaker speaker;
    TonePlayer player(speaker);
    player.tone(40, 5.0f);
    ASSERT_TRUE(wait_for([&] { return std::filesystem::exists(out); }, patience));
    EXPECT_TRUE(TerminalStandardError::same_file(STDERR_FILENO, null_device.get()));
    player.wait_until_idle();
    // Put back once the device has been closed.
    EXPECT_TRUE(wait_for([&] { return terminal.current(); }, patience));
  }
  null_device.reset();
  const std::string after = "the program's own report\n";
  ASSERT_EQ(::write(STDERR_FILENO, after.data(), after.size()), static_cast<ssize_t>(after.size()));
  EXPECT_EQ(terminal.received("report", 5s), "the program's own report\r\n");
  // The plugin's command did run: it wrote the samples.
  EXPECT_GT(square_wave_stretch(read_samples(out), sound::SquareWave::amplitude).sign_changes(), 0);
}

// Whether a thread of this process is blocked writing to a full pipe.
bool blocked_writing_to_a_pipe() {
  for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
    std::ifstream wait_channel(task.path() / "wchan");
    std::string channel;
    std::getline(wait_channel, channel);
    if (channel.find("pipe_write") != std::string::npos) return true;
  }
  return false;
}

TEST(LinuxSpeaker, ADeviceThatHangsDoesNotHoldUpTheEnd) {
  AlsaScratch alsa("type file\n slave.pcm { type null }\n file \"@DIR@/fifo\"\n format \"raw\"");
  const std::string fifo = alsa.path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // A reader that never reads: the device's writes block once the pipe is full.
  Descriptor reader(::open(fifo.c_str(), O_RDONLY | O_NONBLOCK));
  auto speaker = std::make_unique<LinuxSpeaker>();
  TonePlayer player(*speaker);
  player.tone(40, 59.0f);
  ASSERT_TRUE(wait_for(blocked_writing_to_a_pipe, patience));

  const Time stopping = speaker->now();
  player.stop();
  EXPECT_LT(speaker->now() - stopping, 1s);  // the program is never held up by the device
  const auto ending = std::chrono::steady_clock::now();
  speaker.reset();
  const auto ended = std::chrono::steady_clock::now() - ending;
  EXPECT_GE(ended, 900ms);  // it waited for the player thread, as long as it may
  EXPECT_LT(ended, 10s);
  reader.reset();  // lets the thread left behind go
}

// Whether alsa-lib is loaded in this process.
bool alsa_loaded() {
  return ::dlopen("libasound.so.2", RTLD_LAZY | RTLD_NOLOAD) != nullptr;
}

// Whether a child can start this test program afresh by exec. Under an emulator that the
// kernel does not know of (qemu-user without binfmt_misc) it cannot: the program is another
// CPU's.
bool can_start_itself_again() {
  const pid_t child = ::fork();
  if (child == 0) {
    const int nothing = ::open("/dev/null", O_WRONLY);
    ::dup2(nothing, STDOUT_FILENO);
    ::execl("/proc/self/exe", "/proc/self/exe", "--gtest_list_tests", nullptr);
    ::_exit(127);
  }
  int status = 0;
  return ::waitpid(child, &status, 0) == child && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST(LinuxSpeakerDeathTest, TheLibraryIsLoadedOnlyWhenAToneSounds) {
  if (can_start_itself_again()) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");  // a fresh process, nothing loaded yet
  } else {
    // Forked children, from a process that has not loaded the library either (as ctest runs
    // each test in a process of its own).
    GTEST_FLAG_SET(death_test_style, "fast");
    ASSERT_FALSE(alsa_loaded()) << "an earlier test loaded the library: run this one alone";
  }
  AlsaScratch alsa("type null");
  // Exit code 1 for a process that loaded the library.
  EXPECT_EXIT(
      {
        {
          LinuxSpeaker speaker;
          TonePlayer player(speaker);
          player.tone(40, 0.02f);  // too short for a period
          player.stop();
          speaker.wait_until(speaker.now() + 50ms);
          player.wait_until_idle();
        }
        std::exit(alsa_loaded() ? 1 : 0);
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_EXIT(
      {
        {
          LinuxSpeaker speaker;
          TonePlayer player(speaker);
          player.tone(40, 1.0f);
          player.wait_until_idle();
          wait_for(alsa_loaded, patience);
        }
        std::exit(alsa_loaded() ? 1 : 0);
      },
      ::testing::ExitedWithCode(1), "");
}

}  // namespace
}  // namespace korvalto::platform::linux_host
