#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// The temporary files that output is written to before they take their target's place.
// Every one that is still registered is removed when the process exits, and when a signal
// that would end it arrives (but SIGKILL), so that no run leaves one behind.
class TemporaryFiles {
 public:
  // Registers `path`; returns the slot to pass to forget(). Installs the clean-up at the
  // first call. Returns -1 when every slot is in use (the file is then not cleaned up).
  static int remember(const std::string& path);
  // The file of `slot` is gone or committed; no longer to be removed.
  static void forget(int slot);
};

}  // namespace korvalto::platform::linux_host
