#pragma once

#include <string>
#include <string_view>

namespace korvalto::files {

// A file name completed for use: "\" and "/" both separate components, "." and ".." are
// resolved, letters are folded to upper case and a drive letter is dropped (the host has one
// file tree). It is the name the host is asked for; the host's own path of the current
// directory is never part of it, so the name rules apply only to what the program gives.
// Two names of one file differ here ("KORVALTO.DAT", "../DIARY/KORVALTO.DAT"): an open file
// is found again by its host identity as well (see Channel::is_open).
struct QualifiedName {
  std::string text;  // "KORVALTO.DAT", "/HOME/J/KORVALTO.DAT", "../DIARY/KORVALTO.DAT"

  // The text up to and including the last "/", empty for a name in the current directory.
  std::string directory_part() const;
};

// Completes `name`. Raises 52 for an empty name and 64 for a bad one: a byte below 32, one of
// " * + , ; < = > ? [ ] | (the diary names its files one by one, never by a pattern), a colon
// but after a drive letter, a second dot in a component, ".." above the root, or more than 129
// characters once the name is completed with a drive and a root ("C:\" in front of a name in
// the current directory).
// Every component is checked as given, a directory that a later ".." cancels included.
QualifiedName qualify(std::string_view name);

}  // namespace korvalto::files
