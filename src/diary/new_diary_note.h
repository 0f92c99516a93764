#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::diary {

// The two lines on standard output with which a first run that made its diary ends, once the
// screen is given back: where the new diary is, then that its first weigh-in is tomorrow and
// where to read on, each ended by a line feed. Two lines, so that they fit 80 columns for a
// directory of up to 55 (~/.local/share/korvalto among them). `directory` is the current
// directory (nothing when the system cannot tell), shown with `home` (HOME) as "~" and as
// glyphs, the way the screen shows a name: UTF-8 glyphs where `utf8`, plain ASCII stand-ins
// otherwise, never a control code.
std::string new_diary_note(const std::optional<std::string>& directory,
                           const std::optional<std::string>& home, bool utf8);

}  // namespace korvalto::diary
