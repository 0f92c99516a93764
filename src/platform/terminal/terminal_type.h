#pragma once

#include <optional>
#include <string>

namespace korvalto::platform::terminal {

// The screens are drawn with the ECMA-48 sequences that every terminal of today takes (xterm,
// VTE, the Linux console, tmux, screen), whatever TERM names. TERM unset, empty or "dumb" says
// the terminal takes none of them (an editor's shell buffer, a serial line never set up): the
// reason the screens cannot be drawn there, in a few words for the user; nothing for any other
// value of `term` (TERM's value, nullptr when it is not set).
std::optional<std::string> terminal_type_refusal(const char* term);

}  // namespace korvalto::platform::terminal
