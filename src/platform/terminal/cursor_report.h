#pragma once

#include <optional>
#include <string>

namespace korvalto::platform::terminal {

struct CursorPosition {
  int row = 1;
  int column = 1;
};

// Finds the terminal's cursor position report (CSI row ; column R) in `bytes` and removes it,
// leaving every other byte, keys typed ahead included, in their order.
std::optional<CursorPosition> take_cursor_report(std::string& bytes);

}  // namespace korvalto::platform::terminal
