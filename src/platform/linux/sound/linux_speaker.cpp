#include "platform/linux/sound/linux_speaker.h"

#include <pthread.h>
#include <time.h>

#include <algorithm>
#include <csignal>
#include <system_error>

#include "platform/linux/sound/speaker_thread.h"

namespace korvalto::platform::linux_host {
namespace {

// How long the end of the run waits for the player thread to close the device.
constexpr std::chrono::seconds stop_bound{1};

}  // namespace

LinuxSpeaker::LinuxSpeaker(std::string library)
    : state_(std::make_shared<SpeakerState>(std::move(library))) {}

LinuxSpeaker::~LinuxSpeaker() {
  if (!player_.joinable()) return;
  std::unique_lock lock(state_->mutex);
  state_->stopping = true;
  state_->changed.notify_all();
  const bool finished =
      state_->finished_changed.wait_for(lock, stop_bound, [this] { return state_->finished; });
  lock.unlock();
  if (finished) {
    player_.join();
  } else {
    // Held up in the sound library: it keeps its own share of the state, and ends with the
    // process. Standard error is the program's again from here on.
    state_->diversion.restore();
    player_.detach();
  }
}

Speaker::Time LinuxSpeaker::now() {
  return monotonic_now();
}

void LinuxSpeaker::wait_until(Time time) {
  const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(time);
  const timespec until{static_cast<std::time_t>(seconds.count()),
                       static_cast<long>((time - seconds).count())};
  // EINTR ends the sleep: the caller takes the signal and looks at the time again.
  ::clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &until, nullptr);
}

void LinuxSpeaker::sound(std::uint16_t divisor, Time start) {
  change(start, divisor);
  if (!player_tried_) start_player();
}

void LinuxSpeaker::silence(Time start) {
  change(start, 0);
}

void LinuxSpeaker::change(Time start, std::uint16_t divisor) {
  const Time now = monotonic_now();
  start = std::max(start, now);
  {
    std::lock_guard lock(state_->mutex);
    SpeakerState& state = *state_;
    state.schedule.set(start, divisor);
    if (!state.streaming) state.schedule.forget_before(now);
    ++state.version;
  }
  state_->changed.notify_all();
}

void LinuxSpeaker::start_player() {
  player_tried_ = true;
  // The thread starts with every signal blocked, and so does every thread the sound library
  // starts from it: SIGINT, SIGTERM and SIGHUP reach the program's thread, whose handlers only
  // note them.
  sigset_t all;
  sigset_t before;
  sigfillset(&all);
  pthread_sigmask(SIG_SETMASK, &all, &before);
  try {
    player_ = std::thread(play_sound, state_);
  } catch (const std::system_error&) {
    // No thread to be had: the speaker stays silent.
  }
  pthread_sigmask(SIG_SETMASK, &before, nullptr);
}

}  // namespace korvalto::platform::linux_host
