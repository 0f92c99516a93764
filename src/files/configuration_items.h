#pragma once

#include <array>

#include "files/item_scanner.h"

namespace korvalto::files {

// The items of the configuration file that the diary reads: its first five, in this order
// (nothing after them is read). The day's start-up reads them step by step; the korvalto
// command's gate and the long view read them by this table, and the gate's tests, which take the
// whole day as their oracle, hold the table to the start-up.
enum class ConfigurationItem {
  user_name,
  clothes_allowance,
  fat_person_name,
  goal_weight,
  colour_flag
};

constexpr std::array<ConfigurationItem, 5> configuration_items = {
    ConfigurationItem::user_name, ConfigurationItem::clothes_allowance,
    ConfigurationItem::fat_person_name, ConfigurationItem::goal_weight,
    ConfigurationItem::colour_flag};

// The names are text items, the rest number items.
constexpr ItemKind item_kind(ConfigurationItem item) {
  return item == ConfigurationItem::user_name || item == ConfigurationItem::fat_person_name
             ? ItemKind::text
             : ItemKind::number;
}

}  // namespace korvalto::files
