/*
 * Swaps process-wide state for the length of a test, the ALSA_CONFIG_PATH variable and descriptor
 * 2, and reads back what a sound device wrote. The constructors save the old state and the
 * destructors restore it, so two objects of one kind must end in the reverse order of their
 * making. A test can poll with wait_for() and process_has_open() until the raw file is closed,
 * then pass it through read_samples() to square_wave_stretch().
 */
#include "sound_test_support.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace korvalto::platform::linux_host {

namespace {

std::string replaced(std::string text, const std::string& from, const std::string& to) {
  for (std::size_t at = text.find(from); at != std::string::npos; at = text.find(from, at)) {
    text.replace(at, from.size(), to);
    at += to.size();
  }
  return text;
}

std::string read_all(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

}  // namespace

AlsaScratch::AlsaScratch(const std::string& default_device) {
  char pattern[] = "/tmp/korvalto-sound-XXXXXX";
  directory_ = ::mkdtemp(pattern);
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // ALSA_CONFIG_PATH names it.
  std::ofstream(path("asound.conf")) << "pcm.!default {\n"
                                     << replaced(default_device, "@DIR@", directory_) << "\n}\n";
  if (const char* old = std::getenv("ALSA_CONFIG_PATH")) {
    had_config_path_ = true;
    // Copied, because the setenv() below may invalidate the pointer from getenv().
    saved_config_path_ = old;
  }
  ::setenv("ALSA_CONFIG_PATH", path("asound.conf").c_str(), 1);
}

AlsaScratch::~AlsaScratch() {
  if (had_config_path_) {
    ::setenv("ALSA_CONFIG_PATH", saved_config_path_.c_str(), 1);
  } else {
    ::unsetenv("ALSA_CONFIG_PATH");
  }
  std::error_code ignored;
  std::filesystem::remove_all(directory_, ignored);
}

CapturedStandardError::CapturedStandardError() {
  char pattern[] = "/tmp/korvalto-stderr-XXXXXX";
  // Closed when the constructor returns; descriptor 2 then keeps the file open.
  const Descriptor file(::mkstemp(pattern));
  file_ = pattern;
  saved_ = Descriptor(::dup(STDERR_FILENO));
  ::dup2(file.get(), STDERR_FILENO);
}

CapturedStandardError::~CapturedStandardError() {
  ::dup2(saved_.get(), STDERR_FILENO);
  saved_.reset();
  ::unlink(file_.c_str());
}

std::string CapturedStandardError::text() const {
  return read_all(file_);
}

bool wait_for(const std::function<bool()>& condition, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

bool process_has_open(const std::string& path) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error)) {
    std::error_code unreadable;
    // The link holds the absolute path with symbolic links resolved, so `path` must be spelled
    // that way to match.
    if (std::filesystem::read_symlink(entry.path(), unreadable) == path) return true;
  }
  return false;
}

std::vector<std::int16_t> read_samples(const std::string& path) {
  const std::string bytes = read_all(path);
  std::vector<std::int16_t> samples(bytes.size() / 2);
  for (std::size_t i = 0; i < samples.size(); ++i) {
    const auto low = static_cast<std::uint8_t>(bytes[2 * i]);
    const auto high = static_cast<std::uint8_t>(bytes[2 * i + 1]);
    // Low byte first: 0x85, 0x74 gives 0x7485, which is 29829. Without the unsigned casts above, a
    // low byte over 0x7f would spread its sign into the high one.
    samples[i] = static_cast<std::int16_t>(low | high << 8);
  }
  return samples;
}

SquareWaveStretch square_wave_stretch(const std::vector<std::int16_t>& samples,
                                      std::int16_t amplitude) {
  SquareWaveStretch stretch;
  std::size_t first = 0;
  while (first < samples.size() && samples[first] == 0) ++first;
  std::size_t end = samples.size();
  while (end > first && samples[end - 1] == 0) --end;
  stretch.first = first;
  stretch.length = end - first;
  for (std::size_t i = first; i < end; ++i) {
    const std::int16_t sample = samples[i];
    if (sample != amplitude && sample != -amplitude) stretch.only_full_swings = false;
    // The test for `first` comes before the look back, so back() below has a run to count in.
    // Samples 0, A, A, -A, 0 give first 1, length 3 and runs 2, 1; silence alone gives no runs.
    if (i == first || (sample > 0) != (samples[i - 1] > 0)) {
      stretch.runs.push_back(1);
    } else {
      ++stretch.runs.back();
    }
  }
  return stretch;
}

}  // namespace korvalto::platform::linux_host
