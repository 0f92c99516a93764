/*
 * Binds alsa-lib at run time through one dlopen and a dlsym per function, all or nothing, so a
 * caller given a table may call every pointer unchecked. On success the handle is not kept, so
 * this code cannot unload the library.
 */
#include "platform/linux/sound/alsa_library.h"

#include <dlfcn.h>

namespace korvalto::platform::linux_host {
namespace {

void ignore_message(const char*, int, const char*, int, const char*, ...) {}

template <class Function>
bool find(void* library, const char* name, Function& function) {
  // dlsym checks no signature: the field's type must be that of the named function.
  function = reinterpret_cast<Function>(::dlsym(library, name));
  return function != nullptr;
}

}  // namespace

std::optional<AlsaLibrary> AlsaLibrary::load(const std::string& file_name) {
  // RTLD_NOW makes unresolved symbols fail here, not at a later call.
  void* library = ::dlopen(file_name.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (library == nullptr) return std::nullopt;
  AlsaLibrary alsa{};
  // Stops at the first missing name, leaving the later pointers null.
  const bool complete = find(library, "snd_lib_error_set_handler", alsa.lib_error_set_handler) &&
                        find(library, "snd_pcm_open", alsa.pcm_open) &&
                        find(library, "snd_pcm_set_params", alsa.pcm_set_params) &&
                        find(library, "snd_pcm_avail_update", alsa.pcm_avail_update) &&
                        find(library, "snd_pcm_writei", alsa.pcm_writei) &&
                        find(library, "snd_pcm_state", alsa.pcm_state) &&
                        find(library, "snd_pcm_start", alsa.pcm_start) &&
                        find(library, "snd_pcm_recover", alsa.pcm_recover) &&
                        find(library, "snd_pcm_drop", alsa.pcm_drop) &&
                        find(library, "snd_pcm_prepare", alsa.pcm_prepare) &&
                        find(library, "snd_pcm_close", alsa.pcm_close);
  if (!complete) {
    ::dlclose(library);
    return std::nullopt;
  }
  alsa.lib_error_set_handler(ignore_message);
  return alsa;
}

}  // namespace korvalto::platform::linux_host
