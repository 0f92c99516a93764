#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace korvalto::platform {

// An option a program knows: a short name ('h' for "-h"; '\0' for none), a long name ("help"
// for "--help"; empty for none), and whether it takes an argument ("--import FILE", also
// "--import=FILE" and, for a short name, "-iFILE" and "-i FILE"), which it then must have.
struct OptionName {
  char short_name = '\0';
  std::string_view long_name;
  bool takes_argument = false;
};

// One option found on a command line.
struct FoundOption {
  std::size_t index = 0;  // its place in the table of names
  // As the user wrote it: "-h" for a short one (also out of a group such as "-hV"), the whole
  // argument for a long one ("--he" for "--help"); with its argument where that was the next
  // one, after a space ("--import data.csv", as against "--import=data.csv").
  std::string written;
  // Its argument, for an option that takes one ("data.csv"); nothing for one that takes none.
  std::optional<std::string> argument{};

  friend bool operator==(const FoundOption&, const FoundOption&) = default;
};

// What a command line holds, in the order given: each option found, up to the first argument
// refused (an unknown option, an ambiguous abbreviation, an argument given to an option that
// takes none, an option that takes an argument given none). Words that are not options, and
// the options' arguments, are left out.
struct OptionsRead {
  std::vector<FoundOption> found;
  // The refused option as the user wrote it: "-x" for a short one (also out of a group such as
  // "-hx"), the whole argument for a long one ("--colour=on").
  std::optional<std::string> refused;
  // The refused option is one that takes an argument and was given none ("--import" last).
  bool argument_missing = false;

  friend bool operator==(const OptionsRead&, const OptionsRead&) = default;
};

}  // namespace korvalto::platform
