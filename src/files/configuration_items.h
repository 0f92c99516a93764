#pragma once

#include <array>

#include "files/item_scanner.h"

namespace korvalto::files {

// The kinds of the configuration's items in the order the diary reads them, the first five of
// the file (nothing after them is read): the user name, the clothes allowance, the fat-person
// name, the goal weight, the colour flag.
constexpr std::array<ItemKind, 5> configuration_items = {
    ItemKind::text, ItemKind::number, ItemKind::text, ItemKind::number, ItemKind::number};

}  // namespace korvalto::files
