#pragma once

#include <optional>
#include <string>
#include <vector>

#include "errors/number_types.h"
#include "platform/host_files.h"

namespace korvalto::files {

// How many stored weights a diary carries from one history to the next.
inline constexpr std::size_t carried_weight_limit = 30;

// The weights of a history file that a first run finds beside a missing configuration, to be
// carried into the new history: its latest 30 weights, oldest first. It raises nothing (the
// first run reads it inside the error handler, where any error would be fatal) and keeps no
// more than those 30 in memory, however long the file. Line 1, the date, is skipped; a line
// that holds exactly one number by the numeric text syntax, with blanks around it, is a
// weight; every other line (empty, text, two numbers, a line too long to be a weight) is
// dropped. A byte 26 ends the file, as it does for the diary's reading. Nothing when there is
// no such file; no weight for a file that is there but cannot be opened; what was read before
// a read that fails.
std::optional<std::vector<errors::Single>> carried_weights(platform::HostFiles& host,
                                                           const std::string& name);

}  // namespace korvalto::files
