#pragma once

#include <cstdint>

#include "platform/terminal/key_decoder.h"

namespace korvalto::platform::terminal {

// The key of a control byte (0 to 31) typed with Ctrl. Esc (27) starts a sequence and is the
// decoder's business; the terminal's erase byte is taken before this table.
Key control_byte_key(std::uint8_t byte);

}  // namespace korvalto::platform::terminal
