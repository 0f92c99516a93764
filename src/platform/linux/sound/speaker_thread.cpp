#include "platform/linux/sound/speaker_thread.h"

#include <time.h>

#include <algorithm>
#include <optional>
#include <vector>

#include "platform/linux/sound/alsa_output.h"
#include "platform/sound/square_wave.h"

namespace korvalto::platform::linux_host {
namespace {

using namespace std::chrono_literals;
using Time = Speaker::Time;
using Lock = std::unique_lock<std::mutex>;

constexpr int sample_rate = 48'000;
// How far ahead of the clock the samples are written: room for a thread that is late now and
// then, little enough that a tone cut off stops at once.
constexpr Time write_ahead = 80ms;
// How long the device stays open after the sound has ended, fed with silence, for a tone that
// follows.
constexpr Time linger = 500ms;
// How often the thread looks again while the device is open.
constexpr Time look_again = 10ms;
constexpr std::int64_t most_samples_at_once = 4'800;

// Plays the schedule on the open device until it has been silent for `linger`, or the thread
// is to stop, or the device fails. Called and returns with the lock held.
void stream(SpeakerState& state, Lock& lock, AlsaOutput& output) {
  sound::SquareWave wave(sample_rate);
  wave.restart(monotonic_now());
  sound::SoundSchedule used = state.schedule;  // what the samples so far were made from
  std::vector<std::int16_t> pending;           // made, not yet taken by the device
  std::size_t taken = 0;
  state.streaming = true;
  while (!state.stopping && !output.failed()) {
    const std::uint64_t seen = state.version;
    Time now = monotonic_now();
    if (!used.agrees(state.schedule, std::min(now, wave.next_time()), wave.next_time())) {
      // A change reached into what was written ahead of the clock (a tone cut off): the device
      // drops what it holds, and the samples go on from the present.
      lock.unlock();
      output.drop();
      lock.lock();
      pending.clear();
      taken = 0;
      now = monotonic_now();
      wave.restart(now);
    }
    used = state.schedule;
    const Time quiet = used.silent_from();
    Time target = now + write_ahead;
    if (wave.next_time() < quiet) {
      target = std::min(target, quiet);  // no further than the end of the sound, for now
    } else if (now < quiet) {
      target = wave.next_time();  // written to the end of the sound: a tone may follow it
    } else if (now >= quiet + linger) {
      break;
    }
    lock.unlock();

    if (taken == pending.size()) {
      const std::int64_t count =
          std::min({wave.samples_until(target), output.room(), most_samples_at_once});
      pending.assign(static_cast<std::size_t>(std::max<std::int64_t>(count, 0)), 0);
      taken = 0;
      wave.generate(used, pending);
    }
    if (taken < pending.size()) {
      taken += static_cast<std::size_t>(
          output.write(std::span<const std::int16_t>(pending).subspan(taken)));
    }
    // Late (after a pause of the thread): go on at once while the device takes more.
    const bool catching_up =
        !pending.empty() && taken == pending.size() && wave.next_time() < target;

    lock.lock();
    if (output.take_underrun()) {
      // The device ran dry while the thread was late: what it missed is gone.
      pending.clear();
      taken = 0;
      wave.restart(monotonic_now());
    }
    state.schedule.forget_before(std::min(now, wave.next_time()));
    if (!catching_up) {
      state.changed.wait_for(lock, look_again,
                             [&] { return state.stopping || state.version != seen; });
    }
  }
  state.streaming = false;
}

}  // namespace

Time monotonic_now() {
  timespec now{};
  ::clock_gettime(CLOCK_MONOTONIC, &now);
  return std::chrono::seconds(now.tv_sec) + std::chrono::nanoseconds(now.tv_nsec);
}

void play_sound(const std::shared_ptr<SpeakerState>& shared) {
  SpeakerState& state = *shared;
  std::optional<AlsaLibrary> alsa;
  bool library_missing = false;
  std::optional<std::uint64_t> done_with;  // the version of the schedule last played or given up
  Lock lock(state.mutex);
  for (;;) {
    state.changed.wait(lock, [&] {
      return state.stopping ||
             (done_with != state.version && state.schedule.silent_from() > monotonic_now());
    });
    if (state.stopping) break;
    lock.unlock();
    state.diversion.divert();
    if (!alsa && !library_missing) {
      alsa = AlsaLibrary::load(state.library);
      library_missing = !alsa;
    }
    std::optional<AlsaOutput> output;
    if (alsa) {
      output.emplace(*alsa, sample_rate);
      if (!output->open()) output.reset();
    }
    lock.lock();
    // Without a device the sound is given up; the next change tries again (a device that was
    // busy may have become free).
    if (output) stream(state, lock, *output);
    done_with = state.version;
    lock.unlock();
    output.reset();
    state.diversion.restore();
    lock.lock();
  }
  state.finished = true;
  state.finished_changed.notify_all();
}

}  // namespace korvalto::platform::linux_host
