#pragma once

#include <mutex>

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

// Points standard error away from the terminal while the sound library is in use: some of its
// plugins (and the sound servers' client libraries) write there themselves, and there it is
// the user's screen. A standard error that is not a terminal (a file, a pipe) is the user's
// own choice and is left alone. Whatever is written to standard error in between is lost, so
// the diversion lasts only while a device is open, and is always undone.
class StandardErrorDiversion {
 public:
  StandardErrorDiversion() = default;
  ~StandardErrorDiversion() { restore(); }
  StandardErrorDiversion(const StandardErrorDiversion&) = delete;
  StandardErrorDiversion& operator=(const StandardErrorDiversion&) = delete;

  // Points standard error at /dev/null when it is a terminal; nothing when already diverted.
  void divert();
  // Puts standard error back as it was; nothing when it is not diverted. Safe from any thread.
  void restore();

 private:
  std::mutex mutex_;
  Descriptor saved_;  // the terminal, while diverted
};

}  // namespace korvalto::platform::linux_host
