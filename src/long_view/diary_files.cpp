/*
 * Reads the settings and the weights the long view needs through the diary's channels. Each
 * function opens its file, takes the items strictly in file order and closes it again.
 */
#include "long_view/diary_files.h"

#include "errors/raised_error.h"
#include "files/configuration_items.h"

namespace korvalto::long_view {

Configuration read_configuration(files::Channels& channels) {
  channels.open("KORVALTO.CFG", files::FileMode::input);
  Configuration configuration;
  for (const files::ConfigurationItem item : files::configuration_items) {
    if (files::item_kind(item) == files::ItemKind::text) {
      // A text item is read only to get past it, so that the next read meets the next item.
      channels.read_text_item();
      continue;
    }
    const float value = channels.read_number_item().value();
    if (item == files::ConfigurationItem::goal_weight) configuration.goal_weight = value;
    if (item == files::ConfigurationItem::colour_flag) configuration.colour_flag = value;
  }
  channels.close();
  return configuration;
}

std::vector<float> read_history_weights(files::Channels& channels) {
  try {
    channels.open("KORVALTO.DAT", files::FileMode::input);
  } catch (const errors::RaisedError& error) {
    // The try block holds the opening alone, so an error while reading a history that exists is
    // never taken for a missing one.
    if (error.code() == errors::code::file_not_found) return {};
    throw;
  }
  std::vector<float> weights;
  // Read before the loop, which would otherwise take the date for a weight.
  channels.read_text_item();  // the date of the last run
  while (!channels.end_of_weight_list()) {
    weights.push_back(channels.read_number_item().value());
  }
  channels.close();
  return weights;
}

}  // namespace korvalto::long_view
