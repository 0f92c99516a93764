#include "long_view/diary_files.h"

#include "errors/raised_error.h"

namespace korvalto::long_view {
namespace {

constexpr int channel = 1;

}  // namespace

Configuration read_configuration(files::Channels& channels) {
  channels.open("KORVALTO.CFG", channel, -1, files::FileMode::input);
  Configuration configuration;
  channels.read_text_item(channel);    // the user name
  channels.read_number_item(channel);  // the clothes allowance
  channels.read_text_item(channel);    // the fat-person name
  configuration.goal_weight = channels.read_number_item(channel).value();
  configuration.colour_flag = channels.read_number_item(channel).value();
  channels.close(channel);
  return configuration;
}

std::vector<float> read_history_weights(files::Channels& channels) {
  try {
    channels.open("KORVALTO.DAT", channel, -1, files::FileMode::input);
  } catch (const errors::RaisedError& error) {
    if (error.code() == errors::code::file_not_found) return {};
    throw;
  }
  std::vector<float> weights;
  channels.read_text_item(channel);  // the date of the last run
  while (!channels.end_of_weight_list(channel)) {
    weights.push_back(channels.read_number_item(channel).value());
  }
  channels.close(channel);
  return weights;
}

}  // namespace korvalto::long_view
