#pragma once

#include <optional>

#include "errors/number_types.h"
#include "files/channel.h"

namespace korvalto::diary {

// The history's weights read outside the day's flow (the month log's mend, --again) by the
// day's scan's rule; the scan's own steps are Diary::history_scan(), in history_scan.cpp.

// Reads the weights of the history file open on the channel, from after its date item to its
// end, as the day's scan reads them (blank lines are no weights) into a weight list of their
// own, and returns the last of them: nothing for a history without weights. Raises what the
// channel raises, and 9 for a 43rd weight, as the scan does.
std::optional<errors::Single> read_the_last_weight(files::Channel& channel);

}  // namespace korvalto::diary
