#pragma once

#include <optional>

#include "platform/terminal/key_decoder.h"

namespace korvalto::platform::terminal {

// How a terminal's key sequence starts.
enum class SequenceStart {
  csi,               // Esc [
  ss3,               // Esc O
  console_function,  // Esc [ [ (the Linux console's F1 to F5)
};

// The key of a sequence without its modifier: `number` is the first parameter of a sequence
// ending in "~" (Esc [ 3 ~ is Del) and 0 for the others (Esc [ D, Esc [ 1 ; 5 D are Left).
// Nothing for a sequence that no terminal sends for a key the editor knows.
std::optional<Key> sequence_key(SequenceStart start, int number, char final_byte);

}  // namespace korvalto::platform::terminal
