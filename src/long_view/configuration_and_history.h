#pragma once

#include <vector>

#include "files/channel.h"

namespace korvalto::long_view {

// The configuration and the history as the long view reads them: the goal and the colour flag,
// and the weights. (The journal has a file of its own: journal_file.h.)

// What the long view takes from the configuration.
struct Configuration {
  float goal_weight = 0;
  float colour_flag = 0;  // 0: no colour
};

// Reads the configuration's five items on channel 1, as the day's start-up does, by the table
// of them (configuration_items.h), and keeps the goal weight and the colour flag. Raises what the
// channel raises: 53 where there is no configuration.
Configuration read_configuration(files::Channel& channel);

// The weights of the history, oldest first, read as the diary's scan reads them after the
// date line (blank lines are no weights); none where there is no history. Raises what the channel
// raises for a history that is there.
std::vector<float> read_history_weights(files::Channel& channel);

}  // namespace korvalto::long_view
