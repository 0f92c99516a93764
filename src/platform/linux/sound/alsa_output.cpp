#include "platform/linux/sound/alsa_output.h"

#include <cerrno>

namespace korvalto::platform::linux_host {
namespace {

// Room for the samples written ahead of the clock, and for a player thread that is late.
constexpr unsigned buffer_microseconds = 200'000;

}  // namespace

bool AlsaOutput::open() {
  if (alsa_.pcm_open(&pcm_, "default", SND_PCM_STREAM_PLAYBACK, SND_PCM_NONBLOCK) < 0) {
    pcm_ = nullptr;
    return false;
  }
  if (alsa_.pcm_set_params(pcm_, SND_PCM_FORMAT_S16_LE, SND_PCM_ACCESS_RW_INTERLEAVED, 1,
                           static_cast<unsigned>(rate_), 1, buffer_microseconds) < 0) {
    close();
    return false;
  }
  failed_ = false;
  underrun_ = false;
  return true;
}

std::int64_t AlsaOutput::room() {
  if (pcm_ == nullptr || failed_) return 0;
  const snd_pcm_sframes_t room = alsa_.pcm_avail_update(pcm_);
  if (room >= 0) return room;
  recover(room);
  return 0;
}

std::int64_t AlsaOutput::write(std::span<const std::int16_t> samples) {
  if (pcm_ == nullptr || failed_ || samples.empty()) return 0;
  const snd_pcm_sframes_t taken = alsa_.pcm_writei(pcm_, samples.data(), samples.size());
  if (taken < 0) {
    if (taken != -EAGAIN) recover(taken);
    return 0;
  }
  // Started by hand: left to itself the device would wait for a full buffer, and the samples
  // are written only a little ahead of the clock.
  if (alsa_.pcm_state(pcm_) == SND_PCM_STATE_PREPARED) alsa_.pcm_start(pcm_);
  return taken;
}

bool AlsaOutput::take_underrun() {
  const bool underrun = underrun_;
  underrun_ = false;
  return underrun;
}

void AlsaOutput::drop() {
  if (pcm_ == nullptr || failed_) return;
  alsa_.pcm_drop(pcm_);
  if (alsa_.pcm_prepare(pcm_) < 0) failed_ = true;
}

void AlsaOutput::close() {
  if (pcm_ == nullptr) return;
  alsa_.pcm_drop(pcm_);
  alsa_.pcm_close(pcm_);
  pcm_ = nullptr;
}

void AlsaOutput::recover(long error) {
  if (alsa_.pcm_recover(pcm_, static_cast<int>(error), 1) < 0) {
    failed_ = true;
  } else {
    underrun_ = true;
  }
}

}  // namespace korvalto::platform::linux_host
