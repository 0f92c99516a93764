#pragma once

#include <string>
#include <string_view>

namespace korvalto::testing {

// ASCII `text` as an editor saves it in UTF-16, little-endian and without a byte-order mark:
// each character followed by a byte 0, so that every line starts with the byte 0 of the line
// end before it and the file ends in "\n\0".
inline std::string saved_as_utf16(std::string_view text) {
  std::string saved;
  for (const char c : text) {
    saved += c;
    saved += '\0';
  }
  return saved;
}

}  // namespace korvalto::testing
