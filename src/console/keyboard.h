#pragma once

#include <deque>
#include <optional>

#include "console/keyboard_watch.h"
#include "platform/key_decoder.h"
#include "platform/key_input.h"

namespace korvalto::console {

// The keyboard the line editor reads: the bytes of the key input decoded into keys, with the
// control keys (Ctrl-C, Ctrl-S, Ctrl-P) taken out for the keyboard watch.
class Keyboard {
 public:
  // `piped`: standard input is not a terminal; its bytes are the keys, and a carriage return,
  // a line feed or the pair of them is one Enter.
  Keyboard(platform::KeyInput& input, KeyboardWatch& watch, bool piped);

  // Waits for the next key for the line editor. While it waits the control keys are serviced:
  // Ctrl-S and Ctrl-P are noted and carried out at once, Ctrl-C and the end of the input end
  // the run with the break termination, a signal is serviced when it arrives.
  platform::Key next_key();
  // Reads what has been typed without waiting: the control keys go to the watch (noted, to be
  // carried out at the next step hook), the other keys are kept for the editor's next wait.
  void poll();

 private:
  void take_decoded(bool editor_waiting);

  platform::KeyInput& input_;
  KeyboardWatch& watch_;
  bool piped_;
  // Made at the first key, so that a run ending at the gate never asks the terminal.
  platform::KeyDecoder& decoder();
  std::optional<platform::KeyDecoder> decoder_;
  std::deque<platform::Key> keys_;
  bool after_carriage_return_ = false;
};

}  // namespace korvalto::console
