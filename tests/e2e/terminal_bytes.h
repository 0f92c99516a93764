#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace korvalto::e2e {

// What of the bytes a program wrote to its terminal could drive the terminal other than the
// way the diary's renderer does: every escape sequence that is not one the renderer sends (the
// sequences of terminal_sequences.h, and the cursor positions, scroll regions and renditions it
// builds), every control character but carriage return, line feed and bell, every C1 control
// character (U+0080 to U+009F) and every byte that is not well-formed UTF-8. Each is given as a
// short readable description with its bytes in hexadecimal. Empty when the output is clean.
std::vector<std::string> foreign_controls(std::string_view output);

}  // namespace korvalto::e2e
