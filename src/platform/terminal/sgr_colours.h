#pragma once

#include <cstdint>
#include <string>

namespace korvalto::platform::terminal {

// The SGR parameters that show a PC attribute byte: bits 0 to 3 the character colour, bits 4 to
// 6 the background, bit 7 blink. Always starts from a reset ("0;..."), so the terminal's own
// bold, underline or reverse never leak into a cell.
std::string sgr_parameters(std::uint8_t attribute);

}  // namespace korvalto::platform::terminal
