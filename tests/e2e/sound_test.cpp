#include <chrono>
#include <string>

#include "e2e/diary_fixture.h"
#include "platform/linux/sound/sound_test_support.h"  // from the Linux layer's tests

namespace korvalto::e2e {
namespace {

using platform::linux_host::AlsaScratch;
using platform::linux_host::read_samples;
using platform::linux_host::square_wave_stretch;

constexpr double sample_rate = 48'000;
constexpr std::int16_t amplitude = 8000;  // the square wave's, as the speaker plays it

// No sound card: ALSA's default device is its file plugin, which writes the samples it is
// given to a raw file.
const char* const file_device =
    "type file\n slave.pcm { type null }\n file \"@DIR@/out.raw\"\n format \"raw\"";

TEST_F(DiaryRun, AGainSoundsTheLowToneUntilTheRunEnds) {
  AlsaScratch alsa(file_device);
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  const auto typed = std::chrono::steady_clock::now();
  session.type("181\r");
  ASSERT_TRUE(session.wait_for_exit());
  const double run_seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - typed).count();
  EXPECT_EQ(session.exit_code(), 0);

  const auto samples = read_samples(alsa.path("out.raw"));
  const auto wave = square_wave_stretch(samples, amplitude);
  // A 40 Hz square wave: a change of sign every 600 samples.
  ASSERT_GE(wave.sign_changes(), 10) << samples.size() << " samples";
  EXPECT_TRUE(wave.only_full_swings);
  for (std::size_t run = 1; run + 1 < wave.runs.size(); ++run) {
    EXPECT_NEAR(static_cast<double>(wave.runs[run]), sample_rate / 80.0014, 1) << run;
  }
  // It sounds on through the write-back's pause of a second and stops when the run ends,
  // before its own 3.342 s.
  const double sounded = static_cast<double>(wave.length) / sample_rate;
  EXPECT_GT(sounded, 0.5);
  EXPECT_LT(sounded, std::min(run_seconds, 3.342) + 0.1);
}

TEST_F(DiaryRun, AnUnchangedWeightPlaysNothing) {
  AlsaScratch alsa(file_device);
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("180\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_FALSE(std::filesystem::exists(alsa.path("out.raw")));
}

// The sound library is loaded only when a tone plays: never at the once-a-day gate.
TEST_F(DiaryRun, OnlyARunThatPlaysAToneLoadsTheSoundLibrary) {
  AlsaScratch alsa(file_device);
  const struct {
    const char* last_run;
    const char* typed;  // empty: the run ends at the gate
    bool loads;
  } runs[] = {{today, "", false}, {yesterday, "180\r", false}, {yesterday, "181\r", true}};
  for (const auto& run : runs) {
    SCOPED_TRACE(run.typed);
    jane_weighed_yesterday();
    write("KORVALTO.DAT", std::string(run.last_run) + "\r\n 180 \r\n");
    const auto record = directory / "loader";
    PtyOptions options = diary();
    options.environment.emplace_back("LD_DEBUG", "files");
    options.environment.emplace_back("LD_DEBUG_OUTPUT", record.string());
    PtySession session(options);
    if (*run.typed != '\0') {
      ASSERT_TRUE(session.wait_for_text("? "));
      session.type(run.typed);
    }
    ASSERT_TRUE(session.wait_for_exit());
    // The loader writes one file per process, named after it.
    std::string loaded;
    for (const auto& entry : std::filesystem::directory_iterator(directory)) {
      if (entry.path().filename().string().starts_with("loader")) {
        loaded += read(entry.path().filename().string());
        std::filesystem::remove(entry.path());
      }
    }
    EXPECT_FALSE(loaded.empty());
    EXPECT_EQ(loaded.find("libasound") != std::string::npos, run.loads);
#ifndef KORVALTO_SANITIZED
    // The C++ run-time and the maths functions it needs are linked in: the program itself
    // needs glibc's libc and nothing else (libfaketime, preloaded by the test, has needs of
    // its own). The sanitizer build links the run-time shared.
    const std::string needed_by_the_diary = std::string(";  needed by ") + KORVALTO_PROGRAM_PATH;
    std::size_t line = 0;
    while ((line = loaded.find("file=", line)) != std::string::npos) {
      const std::size_t end = loaded.find('\n', line);
      const std::string entry = loaded.substr(line, end - line);
      line = end;
      if (entry.find(needed_by_the_diary) == std::string::npos) continue;
      for (const char* library : {"libstdc++", "libm.so", "libgcc_s"}) {
        EXPECT_EQ(entry.find(library), std::string::npos) << entry;
      }
    }
#endif
  }
}

}  // namespace
}  // namespace korvalto::e2e
