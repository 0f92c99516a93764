/*
 * Gathers the weights left on an open channel in a local list and returns the last one, or nothing
 * when there are none.
 */
#include "diary/history_weights.h"

#include "errors/numeric_rules.h"

namespace korvalto::diary {

std::optional<errors::Single> read_the_last_weight(files::Channel& channel) {
  errors::WeightList list;
  int count = 0;
  while (!channel.end_of_weight_list()) {
    errors::Single& entry = list.entry(++count);
    entry = channel.read_number_item();
  }
  if (count == 0) return std::nullopt;
  return list.entry(count);
}

}  // namespace korvalto::diary
