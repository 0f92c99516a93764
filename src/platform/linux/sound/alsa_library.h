#pragma once

#include <alsa/asoundlib.h>

#include <optional>
#include <string>

namespace korvalto::platform::linux_host {

// The functions of alsa-lib that the speaker uses, looked up in its run-time library, which is
// loaded only when the first tone is played: a run without a tone loads nothing, and a system
// without the library is one without sound. The library stays loaded until the process ends.
struct AlsaLibrary {
  decltype(&snd_lib_error_set_handler) lib_error_set_handler;
  decltype(&snd_pcm_open) pcm_open;
  decltype(&snd_pcm_set_params) pcm_set_params;
  decltype(&snd_pcm_avail_update) pcm_avail_update;
  decltype(&snd_pcm_writei) pcm_writei;
  decltype(&snd_pcm_state) pcm_state;
  decltype(&snd_pcm_start) pcm_start;
  decltype(&snd_pcm_recover) pcm_recover;
  decltype(&snd_pcm_drop) pcm_drop;
  decltype(&snd_pcm_prepare) pcm_prepare;
  decltype(&snd_pcm_close) pcm_close;

  // Loads the library `file_name` (as the dynamic loader finds it) and silences the library's
  // own messages, which would land on the user's screen. Nothing when it or one of the
  // functions is missing.
  static std::optional<AlsaLibrary> load(const std::string& file_name);
};

}  // namespace korvalto::platform::linux_host
