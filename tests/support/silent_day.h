#pragma once

#include <optional>
#include <string>

#include "platform/clock.h"

namespace korvalto::testing {

// Whether the whole diary, started on `date` in a directory of these files alone (a
// configuration, a history and, unless nothing, a month log), with nothing typed, ends at once
// without a trace: exit code 0, no display opened, nothing on standard output or standard
// error, no file written and the files as they were. The oracle of the korvalto command's gate:
// every start it ends, the day must end so.
bool day_ends_silently(const std::string& configuration, const std::string& history,
                       const platform::Date& date,
                       const std::optional<std::string>& month_log = std::nullopt);

}  // namespace korvalto::testing
