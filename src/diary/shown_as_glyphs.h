#pragma once

#include <string>
#include <string_view>

namespace korvalto::diary {

// A text from outside the diary's files (a directory name, an environment variable) shown on
// standard output the way the screen shows a name: read as a text item of the diary's files
// reads it (UTF-8 where it is, otherwise code page 437), then each code page 437 character by
// its glyph, as UTF-8 where `utf8`, else by its plain ASCII stand-in. None of its bytes reaches
// the terminal as a control.
std::string shown_as_glyphs(std::string_view text, bool utf8);

}  // namespace korvalto::diary
