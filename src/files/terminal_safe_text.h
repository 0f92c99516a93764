#pragma once

#include <string>
#include <string_view>

namespace korvalto::files {

// A text from outside the diary (an argument, a directory's name, an environment variable, a
// line of a file brought in) shown on a terminal: none of its bytes reaches it as a control.

// As a line on standard error may show it: printable ASCII and whole UTF-8 characters stay,
// every control character (C0, DEL, C1, which could start an escape sequence) and every byte
// that is not part of a well-formed character becomes "?".
std::string terminal_safe(std::string_view text);

// As standard output shows it the way the screen shows a name: read as a text item of the
// diary's files reads it (UTF-8 where it is, otherwise code page 437; utf8_items.h), then each
// code page 437 character by its glyph, as UTF-8 where `utf8`, else by its plain ASCII
// stand-in.
std::string shown_as_glyphs(std::string_view text, bool utf8);

}  // namespace korvalto::files
