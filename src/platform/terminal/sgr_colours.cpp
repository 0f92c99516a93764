#include "platform/terminal/sgr_colours.h"

#include <array>

namespace korvalto::platform::terminal {
namespace {

// PC colour 0 to 7 -> ANSI index: black, blue, green, cyan, red, magenta, brown, white.
constexpr std::array<int, 8> ansi_by_pc = {0, 4, 2, 6, 1, 5, 3, 7};

constexpr int sgr_foreground = 30;
constexpr int sgr_bright_foreground = 90;
constexpr int sgr_background = 40;
constexpr int sgr_blink = 5;

// The PC puts blue in bit 0 and red in bit 2, ANSI the other way round.
int ansi_index_of_pc_colour(int pc) {
  return ansi_by_pc[static_cast<std::size_t>(pc & 7)];
}

}  // namespace

std::string sgr_parameters(std::uint8_t attribute) {
  const int foreground = attribute & 0x0F;
  const int background = (attribute >> 4) & 0x07;
  const bool blink = (attribute & 0x80) != 0;
  const int foreground_base = foreground < 8 ? sgr_foreground : sgr_bright_foreground;
  // Appended one by one: "0;" + std::to_string(...) makes g++ 12 at -O3 take the insertion of
  // the literal before the temporary string for an overlapping copy (-Wrestrict, a false
  // positive of that compiler).
  std::string parameters = "0;";
  parameters += std::to_string(foreground_base + ansi_index_of_pc_colour(foreground));
  parameters += ';';
  parameters += std::to_string(sgr_background + ansi_index_of_pc_colour(background));
  if (blink) {
    parameters += ';';
    parameters += std::to_string(sgr_blink);
  }
  return parameters;
}

}  // namespace korvalto::platform::terminal
