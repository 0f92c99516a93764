#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>

#include "platform/linux/process/standard_error_diversion.h"
#include "platform/sound/sound_schedule.h"

namespace korvalto::platform::linux_host {

// What the speaker and its player thread share, under `mutex`. It is owned by both, so a
// thread left behind at the end of the run still has it.
struct SpeakerState {
  explicit SpeakerState(std::string library_name) : library(std::move(library_name)) {}

  const std::string library;
  std::mutex mutex;
  // Notified at every change of the schedule and when the thread is to stop.
  std::condition_variable changed;
  // Notified when the thread has finished.
  std::condition_variable finished_changed;
  sound::SoundSchedule schedule;
  std::uint64_t version = 0;  // counts the changes of the schedule
  bool stopping = false;
  bool finished = false;
  // While the device is open the thread keeps the schedule's past as far as it still needs it.
  bool streaming = false;
  StandardErrorDiversion diversion;
};

// The monotonic clock of the speaker.
Speaker::Time monotonic_now();

// The player thread: waits for something to sound, then opens the device (loading the library
// the first time) and plays the schedule until it has been silent for a while, again and again,
// until `stopping`.
void play_sound(const std::shared_ptr<SpeakerState>& state);

}  // namespace korvalto::platform::linux_host
