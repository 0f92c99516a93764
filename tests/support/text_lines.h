#pragma once

#include <string>
#include <vector>

namespace korvalto::testing {

// The lines of `text`, each without its line feed (a carriage return before it stays).
inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t end = text.find('\n', start);
    lines.push_back(text.substr(start, end - start));
    if (end == std::string::npos) break;
    start = end + 1;
  }
  return lines;
}

}  // namespace korvalto::testing
