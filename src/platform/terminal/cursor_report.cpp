/*
 * Scans a byte buffer for the first complete Esc [ row ; column R, cuts exactly that span out and
 * returns its two numbers; when no candidate matches to the end, the buffer stays as it was.
 */
#include "platform/terminal/cursor_report.h"

#include <cctype>

namespace korvalto::platform::terminal {
namespace {

// Reads a decimal number at `at`, advancing it; nothing when no digit stands there.
std::optional<int> number_at(const std::string& bytes, std::size_t& at) {
  const std::size_t start = at;
  int value = 0;
  // Five digits at most keep the value below 100000, far from int overflow; a sixth digit then
  // fails the caller's check for ';' or 'R'.
  while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])) &&
         at - start < 5) {
    value = value * 10 + (bytes[at] - '0');
    ++at;
  }
  if (at == start) return std::nullopt;
  return value;
}

}  // namespace

std::optional<CursorPosition> take_cursor_report(std::string& bytes) {
  for (std::size_t start = bytes.find("\x1b["); start != std::string::npos;
       start = bytes.find("\x1b[", start + 1)) {
    std::size_t at = start + 2;
    const auto row = number_at(bytes, at);
    if (!row || at >= bytes.size() || bytes[at] != ';') continue;
    ++at;
    const auto column = number_at(bytes, at);
    if (!column || at >= bytes.size() || bytes[at] != 'R') continue;
    bytes.erase(start, at + 1 - start);
    return CursorPosition{*row, *column};
  }
  return std::nullopt;
}

}  // namespace korvalto::platform::terminal
