#pragma once

#include <memory>
#include <string>
#include <thread>

#include "platform/speaker.h"

namespace korvalto::platform::linux_host {

struct SpeakerState;

// The loudspeaker on Linux: the square wave played through ALSA's "default" device, timed by
// the monotonic clock (CLOCK_MONOTONIC).
//
// Nothing is loaded or started before the first sound. Then a player thread starts, with every
// signal blocked so that they all reach the program's own thread; it loads the library, opens
// the device and writes the samples a little ahead of the clock, so the caller never waits for
// any of it. The device is closed again half a second after the sound has ended. Without the
// library, or without a device that takes the samples, the speaker is silent, and says nothing
// about it. The destructor silences the speaker and waits a bounded time for the thread: a
// thread held up in a sound server is left behind rather than holding up the end of the run.
class LinuxSpeaker : public Speaker {
 public:
  // `library`: the file name of alsa-lib's run-time library.
  explicit LinuxSpeaker(std::string library = "libasound.so.2");
  ~LinuxSpeaker() override;
  LinuxSpeaker(const LinuxSpeaker&) = delete;
  LinuxSpeaker& operator=(const LinuxSpeaker&) = delete;

  Time now() override;
  // Sleeps on the monotonic clock; a signal ends the sleep early.
  void wait_until(Time time) override;
  void sound(std::uint16_t divisor, Time start) override;
  void silence(Time start) override;

 private:
  void change(Time start, std::uint16_t divisor);
  void start_player();

  std::shared_ptr<SpeakerState> state_;
  std::thread player_;
  bool player_tried_ = false;
};

}  // namespace korvalto::platform::linux_host
