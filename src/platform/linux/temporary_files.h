#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// The temporary files that output is written to before they take their target's place.
// Every one that is still registered is removed when the process exits, and when a signal
// that would end it arrives (but SIGKILL); a handler that was there before still runs after
// the removal, while SIGINT, SIGTERM and SIGHUP are left to the diary's own handler when it
// has one. So no run leaves a temporary file behind.
class TemporaryFiles {
 public:
  // Registers `path`, before the file is created; returns the slot to pass to forget(). Puts
  // the clean-up in place on every call. Returns -1 when every slot is in use (the file is
  // then not cleaned up).
  static int remember(const std::string& path);
  // The file of `slot` is gone, committed or was never made; no longer to be removed.
  static void forget(int slot);
};

}  // namespace korvalto::platform::linux_host
