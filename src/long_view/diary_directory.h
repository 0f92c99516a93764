#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "files/channel.h"
#include "platform/process.h"

namespace korvalto::long_view {

// Why a start that needs a diary (--trend, --csv, --again, --import) finds none, without the
// program's name and the line end: the directory it looked in, the current one, by its absolute
// name
// ("this directory" where the system cannot name it); where KORVALTO_DIR named it, that it
// did; otherwise how to name the diary's directory.
std::string no_diary_refusal(const platform::Process& process);

// Reads the configuration on `channel` as the day's start reads it, for a start that needs a
// diary to do what `doing` says ("cannot import"): nothing where it reads; otherwise why the
// start is refused, no_diary_refusal() where there is none, else "<doing>: KORVALTO.CFG cannot
// be read (<the error's words>)". The channel is left as the reading leaves it.
std::optional<std::string> refusal_without_a_diary(files::Channel& channel,
                                                   const platform::Process& process,
                                                   std::string_view doing);

// The one line, ended by a line feed, for the directory `named` by KORVALTO_DIR that a start
// cannot enter, for `reason` (the system's words, "No such file or directory").
std::string unusable_directory_text(std::string_view named, std::string_view reason);

}  // namespace korvalto::long_view
