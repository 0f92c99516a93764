/*
 * Tests TERM for null, then empty, then "dumb", and returns the user's message for the first that
 * fits, or nullopt for any other value.
 */
#include "platform/terminal/terminal_type.h"

#include <string_view>

namespace korvalto::platform::terminal {

std::optional<std::string> terminal_type_refusal(const char* term) {
  constexpr std::string_view set_it = "; set it to the terminal's type, such as xterm";
  if (term == nullptr) {
    return "TERM is not set, so this terminal may not show the diary's screens" +
           std::string(set_it);
  }
  // Must follow the null check: building a string_view from a null pointer is undefined.
  const std::string_view type = term;
  if (type.empty()) {
    return "TERM is empty, so this terminal may not show the diary's screens" + std::string(set_it);
  }
  if (type == "dumb")
    return "this terminal is dumb (TERM=dumb) and cannot show the diary's screens";
  return std::nullopt;
}

}  // namespace korvalto::platform::terminal
