#pragma once

#include <cstddef>
#include <string_view>

namespace korvalto::e2e {

// How many bytes at the end of `bytes` begin a UTF-8 character whose other bytes are still to
// come (0 to 3). A read from the pseudo-terminal may end inside a character; the emulator is
// fed only whole characters, since it takes each half of a split one for a bad character.
std::size_t incomplete_utf8_tail(std::string_view bytes);

}  // namespace korvalto::e2e
