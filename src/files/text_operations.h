#pragma once

#include <string>
#include <string_view>

namespace korvalto::files {

// The characters of `text` from position `start` (counted from 1) on, at most `length` of
// them; empty when `start` lies beyond the end. Raises 5 for a start below 1 or a negative
// length.
std::string substring(std::string_view text, int start, int length);

}  // namespace korvalto::files
