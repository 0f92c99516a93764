#include <chrono>
#include <set>
#include <sstream>
#include <string>
#include <vector>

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

// The libraries each program of a start needs, in the order the loader started them: the
// command first, then the day's program it became, if it did. The loader writes one record a
// process and goes on in the same one across an exec; it starts each program with its own
// loads, ending them with "transferring control", and names the program by its first argument.
// The library `preloaded` by the test is not the program's own and is left out.
std::vector<std::set<std::string>> libraries_each_program_needs(const std::string& record,
                                                                const std::string& program,
                                                                const std::string& preloaded) {
  std::vector<std::set<std::string>> programs(1);
  const std::string needed_by = std::string(";  needed by ") + program + " ";
  std::istringstream lines(record);
  for (std::string line; std::getline(lines, line);) {
    if (line.find("transferring control: ") != std::string::npos) {
      programs.emplace_back();
      continue;
    }
    const std::size_t name = line.find("file=");
    if (name == std::string::npos || line.find(needed_by) == std::string::npos) continue;
    const std::string library = line.substr(name + 5, line.find(' ', name) - name - 5);
    if (library != preloaded) programs.back().insert(library);
  }
  programs.pop_back();  // what follows the last program's start: the libraries it opens itself
  return programs;
}

// The sound library is loaded only when a tone plays: never at the once-a-day gate. Every start
// passes the korvalto command, which needs glibc's libc alone: the C++ run-time is linked in.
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
    // The gate's start is the command's alone; a day's start becomes the day's program.
    const auto programs =
        libraries_each_program_needs(loaded, KORVALTO_PROGRAM_PATH, options.preload);
    ASSERT_EQ(programs.size(), *run.typed == '\0' ? 1u : 2u) << loaded;
#ifndef KORVALTO_SANITIZED
    // The sanitizer build links the run-time shared.
    EXPECT_EQ(programs.front(), std::set<std::string>{"libc.so.6"}) << loaded;
#endif
  }
}

}  // namespace
}  // namespace korvalto::e2e
