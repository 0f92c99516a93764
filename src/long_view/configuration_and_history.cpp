/*
 * Loads the goal weight, the colour flag and the stored weights through a channel the caller
 * lends. Each reader opens its file, takes the items in file order and closes the channel again.
 */
#include "long_view/configuration_and_history.h"

#include "errors/raised_error.h"
#include "files/configuration_items.h"

namespace korvalto::long_view {

Configuration read_configuration(files::Channel& channel) {
  channel.open("KORVALTO.CFG", files::FileMode::input);
  Configuration configuration;
  // Items are found by position alone, so the unwanted ones must be read as well, or later values
  // would land in the wrong field.
  for (const files::ConfigurationItem item : files::configuration_items) {
    if (files::item_kind(item) == files::ItemKind::text) {
      channel.read_text_item();
      continue;
    }
    const float value = channel.read_number_item().value();
    if (item == files::ConfigurationItem::goal_weight) configuration.goal_weight = value;
    if (item == files::ConfigurationItem::colour_flag) configuration.colour_flag = value;
  }
  channel.close();
  return configuration;
}

std::vector<float> read_history_weights(files::Channel& channel) {
  try {
    channel.open("KORVALTO.DAT", files::FileMode::input);
  } catch (const errors::RaisedError& error) {
    // A history that does not exist counts as one without weights; other errors go on to the
    // caller.
    if (error.code() == errors::code::file_not_found) return {};
    throw;
  }
  std::vector<float> weights;
  channel.read_text_item();  // the date of the last run
  // A plain end-of-file test would let a blank last line through as a weight of 0.
  while (!channel.end_of_weight_list()) {
    weights.push_back(channel.read_number_item().value());
  }
  channel.close();
  return weights;
}

}  // namespace korvalto::long_view
