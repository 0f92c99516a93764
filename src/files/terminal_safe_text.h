#pragma once

#include <string>
#include <string_view>

namespace korvalto::files {

// A text from outside the diary (an argument, a directory's name) as a line on standard error
// may show it: printable ASCII and whole UTF-8 characters stay, every control character (C0,
// DEL, C1, which could start an escape sequence) and every byte that is not part of a
// well-formed character becomes "?".
std::string terminal_safe(std::string_view text);

}  // namespace korvalto::files
