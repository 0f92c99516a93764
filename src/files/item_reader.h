#pragma once

#include <string>

#include "files/input_buffer.h"

namespace korvalto::files {

// The items of an input channel, read from its transfer buffer by the item syntax of the
// diary's files (item_scanner.h). A failed read raises its error: 62 at the logical end, 14 for
// an item longer than 32,767 bytes, and what reading bytes raises.

// A text item: a double quote at its start makes it run to the next double quote across
// commas and line ends; otherwise leading spaces, tabs and line feeds and trailing spaces
// are dropped. Bytes 0 are dropped. An item saved as UTF-8 is turned into code page 437
// (utf8_items.h).
std::string read_text_item(InputBuffer& input);

// A number item, read by the numeric text syntax (text after the number inside the item is
// ignored, a word reads as 0). Raises 6 or 13 as the syntax does.
float read_number_item(InputBuffer& input);

// From a line's start (where a read of a weight leaves the read position): passes over the
// blank lines of the history's weight list (weight_list.h) up to the next line that holds
// something, or to the logical end. Raises what reading bytes raises.
void skip_blank_lines(InputBuffer& input);

}  // namespace korvalto::files
