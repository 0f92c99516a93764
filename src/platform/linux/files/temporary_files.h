#pragma once

#include <string>

namespace korvalto::platform::linux_host {

// The named temporary files that output is written to before they take their target's place
// (durable_file.h). Every one that is still registered is removed by the first step of the
// clean-up chain of the signals (signals.h): at exit() and std::terminate, and when a signal
// ends the process. SIGINT, SIGTERM and SIGHUP end the run through the diary's end of program,
// which commits or discards every file itself. What SIGKILL leaves, which no handler sees, the
// next run that writes in that directory removes (stale_temporaries.h).
class TemporaryFiles {
 public:
  // Registers `path`, before the file is created; returns the slot to pass to forget(). Puts
  // the removal into the clean-up chain (and so takes the signals over). Returns -1 when every
  // slot is in use (the file is then not cleaned up).
  static int remember(const std::string& path);
  // The file of `slot` is gone, committed or was never made; no longer to be removed.
  static void forget(int slot);
};

}  // namespace korvalto::platform::linux_host
