#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

#include "files/carried_weights.h"

namespace korvalto::diary {

// The lines that follow the five values, on the screen and in the configuration file.
inline constexpr std::string_view configuration_explanation[] = {
    "You may change this file using an ASCII Editor.",
    "Line 1 is the name you wish the program to call you.",
    "Line 2 is the difference in weight between clothes on and naked.",
    "Line 3 is the name of a fat person, one you wouldn't want to look like.",
    "Line 4 is your GOAL weight.",
    "Line 5 is 0 for Mono monitor, 1 for color monitor.",
};
inline constexpr std::string_view publisher_and_donation[] = {
    "",
    "",
    "                          The KORVALTO project",
    "                          A daily weight diary for the terminal",
    "                          Published in the KORVALTO source repository",
    "",
    " Please send a donation of $1 for each pound you need to lose...",
    "",
};

// A first run writes its configuration with two names of at most 255 characters and its
// history with a date and at most 31 weights: no longer file is one of them.
inline constexpr std::size_t longest_first_run_configuration = 8192;
inline constexpr std::size_t longest_first_run_history = 4096;

// Whether `bytes` are a configuration as a first run writes it: the two names each in a line
// that reads back as it stands (files/readable_text_line.h), the three numbers each in the
// printed number form, in their order, then the lines above; every line with its line end, and
// nothing after the last.
bool first_run_configuration(std::string_view bytes);

// How a first run wrote a history, as a later run tells it from the backup beside it.
enum class FirstRunHistory {
  none,       // no history a first run writes beside that backup
  new_diary,  // five copies of one weight: the run carried nothing over
  carried,    // the weights the run carried over, which stand in the backup, and one weight more
};

// How `bytes` are a history as a first run writes it beside the backup `backup` (as
// files::carried_weights() reads it, nothing where there is none): a date line, then where the
// backup holds weights or cannot be read, those weights and one more (the run carried them, or
// nothing from an unreadable file); where there is no such backup, five copies of one weight,
// or beside a backup without a weight (an old history that held none, carried over) one
// weight. Each weight a number line, every line with its line end, and nothing after the last.
FirstRunHistory first_run_history(std::string_view bytes,
                                  const std::optional<files::CarriedHistory>& backup);

}  // namespace korvalto::diary
