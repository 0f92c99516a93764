#pragma once

#include <string>
#include <string_view>

#include "platform/process.h"

namespace korvalto::long_view {

// Why a start that needs a diary (--trend, --csv, --again) finds none, without the program's
// name and the line end: the directory it looked in, the current one, by its absolute name
// ("this directory" where the system cannot name it); where KORVALTO_DIR named it, that it
// did; otherwise how to name the diary's directory.
std::string no_diary_refusal(const platform::Process& process);

// The one line, ended by a line feed, for the directory `named` by KORVALTO_DIR that a start
// cannot enter, for `reason` (the system's words, "No such file or directory").
std::string unusable_directory_text(std::string_view named, std::string_view reason);

}  // namespace korvalto::long_view
