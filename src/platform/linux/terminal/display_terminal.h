#pragma once

#include "platform/linux/descriptors.h"

namespace korvalto::platform::linux_host {

// The terminal the screen is drawn on: standard output when it is a terminal, otherwise the
// controlling terminal (/dev/tty).
//
// It is opened again as an open file description of the run's own, which does not wait
// (O_NONBLOCK): a write that the terminal cannot take at once returns, so the run decides how
// long to wait for a terminal that has stopped reading (a signal still ends it), and the
// description the shell shares with the run keeps its flags whatever happens to the run.
// Where standard output is a terminal that cannot be opened again (not the controlling one,
// and refused through /proc), the description is standard output's own, and a write to it
// may wait.
struct DisplayTerminal {
  int fd = -1;         // -1: there is no terminal to draw on
  Descriptor opened;   // `fd` when it was opened for the run, closed with this; none otherwise
  bool waits = false;  // `fd` is standard output's own description, which blocks
};

DisplayTerminal open_display_terminal();

}  // namespace korvalto::platform::linux_host
