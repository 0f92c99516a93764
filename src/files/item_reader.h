#pragma once

#include <string>
#include <string_view>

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

// The history's weight list holds no blank lines: a line with nothing but blanks (spaces and
// tabs) and bytes 0 between the weights or at the end is no weight, where the item syntax alone
// would read it as a 0 (editors leave such a line at the end, "\r\r\n" line ends one after each
// line, and a file padded with bytes 0 or saved as UTF-16 one at its end). The diary never
// writes one. Every reader of the history's weights follows this rule.
bool is_blank_line(std::string_view line);
// From a line's start (where a read of a weight leaves the read position): skips every blank
// line up to the next line that holds something else, or to the logical end. On that line the
// bytes 0 before its first item are dropped as the item's own are, so "\0 180" is the weight
// 180 (a line saved as UTF-16 starts so); its other bytes are read as they stand, so it gives
// the items it always gave. Raises what reading bytes raises.
void skip_blank_lines(InputBuffer& input);

}  // namespace korvalto::files
