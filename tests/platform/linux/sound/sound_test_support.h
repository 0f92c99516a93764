#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

// A scratch directory with an ALSA configuration of its own, in force (ALSA_CONFIG_PATH) while
// the object lives: `default_device` is the body of the "default" PCM, with every "@DIR@" in
// it standing for the directory. The machine's own sound set-up plays no part.
class AlsaScratch {
 public:
  explicit AlsaScratch(const std::string& default_device);
  ~AlsaScratch();
  AlsaScratch(const AlsaScratch&) = delete;
  AlsaScratch& operator=(const AlsaScratch&) = delete;

  std::string path(const std::string& name) const { return directory_ + "/" + name; }

 private:
  std::string directory_;
  std::string saved_config_path_;
  bool had_config_path_ = false;
};

// Standard error sent to a file while the object lives (so not a terminal); text() is what
// was written to it.
class CapturedStandardError {
 public:
  CapturedStandardError();
  ~CapturedStandardError();
  CapturedStandardError(const CapturedStandardError&) = delete;
  CapturedStandardError& operator=(const CapturedStandardError&) = delete;

  std::string text() const;

 private:
  std::string file_;
  Descriptor saved_;  // standard error as it was
};

// Waits until `condition` holds, looking every 10 ms, for at most `timeout`; whether it held.
bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout);

// Whether this process has `path` open.
bool process_has_open(const std::string& path);

// The mono 16-bit samples of a raw file.
std::vector<std::int16_t> read_samples(const std::string& path);

// The one stretch of a square wave in a run of samples: from the first sample that is not 0 to
// the last, with the lengths of its runs of one sign.
struct SquareWaveStretch {
  std::size_t first = 0;
  std::size_t length = 0;
  std::vector<std::size_t> runs;
  bool only_full_swings = true;  // every sample in it is +amplitude or -amplitude

  int sign_changes() const { return runs.empty() ? 0 : static_cast<int>(runs.size()) - 1; }
};
SquareWaveStretch square_wave_stretch(const std::vector<std::int16_t>& samples,
                                      std::int16_t amplitude);

}  // namespace korvalto::platform::linux_host
