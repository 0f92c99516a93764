#pragma once

#include <cstdint>
#include <span>

#include "platform/linux/sound/alsa_library.h"

namespace korvalto::platform::linux_host {

// ALSA's "default" playback device (which also reaches PipeWire and PulseAudio), taking mono
// 16-bit samples. It is opened without blocking: a device held by another program is refused
// at once rather than waited for, and a full device takes nothing instead of holding the
// writer up.
class AlsaOutput {
 public:
  AlsaOutput(const AlsaLibrary& alsa, int rate) : alsa_(alsa), rate_(rate) {}
  ~AlsaOutput() { close(); }
  AlsaOutput(const AlsaOutput&) = delete;
  AlsaOutput& operator=(const AlsaOutput&) = delete;

  // Opens the device; false when there is none that takes the samples.
  bool open();
  // How many samples the device takes now; 0 when it is full or has run dry.
  std::int64_t room();
  // Hands `samples` to the device, starting it when it is not running; returns how many it
  // took.
  std::int64_t write(std::span<const std::int16_t> samples);
  // Whether the device ran dry since the last call: it has been made ready again, and the
  // samples written no longer keep time with the clock.
  bool take_underrun();
  // Whether the device has failed for good.
  bool failed() const { return failed_; }
  // Drops the samples not yet played; the device is ready for more.
  void drop();
  void close();

 private:
  // Makes the device ready again after `error`, or marks it failed.
  void recover(long error);

  const AlsaLibrary& alsa_;
  int rate_;
  snd_pcm_t* pcm_ = nullptr;
  bool underrun_ = false;
  bool failed_ = false;
};

}  // namespace korvalto::platform::linux_host
