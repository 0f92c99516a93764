#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalto::platform {

// An option a program knows, taking no argument: a short name ('h' for "-h"; '\0' for none)
// and a long name ("help" for "--help"; empty for none).
struct OptionName {
  char short_name = '\0';
  std::string_view long_name;
};

// One option found on a command line.
struct FoundOption {
  std::size_t index = 0;  // its place in the table of names
  // As the user wrote it: "-h" for a short one (also out of a group such as "-hV"), the whole
  // argument for a long one ("--he" for "--help").
  std::string written;

  friend bool operator==(const FoundOption&, const FoundOption&) = default;
};

// What a command line holds, in the order given: each option found, up to the first argument
// refused (an unknown option, an ambiguous abbreviation, an argument given to an option that
// takes none). Words that are not options are left out.
struct OptionsRead {
  std::vector<FoundOption> found;
  // The refused option as the user wrote it: "-x" for a short one (also out of a group such as
  // "-hx"), the whole argument for a long one ("--colour=on").
  std::optional<std::string> refused;

  friend bool operator==(const OptionsRead&, const OptionsRead&) = default;
};

}  // namespace korvalto::platform
