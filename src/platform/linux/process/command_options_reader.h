#pragma once

#include <span>

#include "platform/command_options.h"

namespace korvalto::platform::linux_host {

// Reads `arguments` (argv[1] onwards) with the C library's getopt_long, by the rules of every
// GNU tool: short options may be grouped ("-hV"), a long option may be shortened to any
// unambiguous start ("--he"), "--" ends the options, and options may stand after words unless
// POSIXLY_CORRECT is set, which ends them at the first word. Prints nothing; leaves `arguments`
// as they are.
OptionsRead read_options(std::span<char* const> arguments, std::span<const OptionName> names);

}  // namespace korvalto::platform::linux_host
