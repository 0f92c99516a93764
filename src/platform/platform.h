#pragma once

#include "platform/clock.h"
#include "platform/display.h"
#include "platform/host_files.h"
#include "platform/key_input.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/speaker.h"

namespace korvalto::platform {

// The one door to the operating system. The diary, the console, the files and the errors
// reach the terminal, the keys, the host's files, the clock, the printer, the process and the
// loudspeaker only through it; the Linux layer implements it for real and the test doubles in
// memory.
struct Platform {
  Display& display;
  KeyInput& keys;
  HostFiles& files;
  Clock& clock;
  Process& process;
  Printer& printer;
  Speaker& speaker;
};

}  // namespace korvalto::platform
