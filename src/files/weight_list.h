#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace korvalto::files {

// The history's weight list, the lines after its date, as every reader of the history's weights
// reads it: the day's channel (item_reader.h), the korvalto command's gate (file_start_items.h)
// and the first run's carry-over of an old history (carried_weights.h).

// How many stored weights a history keeps: the write-back writes the latest 30 of them and
// today's weight into the new history, and a first run carries the latest 30 of an old history
// into its new one. (The day's scan reads every stored weight, up to 42.)
inline constexpr int kept_weight_limit = 30;

// The weight list holds no blank lines: a line with nothing but blanks (spaces and tabs) and
// bytes 0 between the weights or at the end is no weight, where the item syntax alone would read
// it as a 0 (editors leave such a line at the end, "\r\r\n" line ends one after each line, and a
// file padded with bytes 0 or saved as UTF-16 one at its end). The diary never writes one.
// Spaces and bytes 0 at the start of a line that holds something are passed over as every read
// of an item passes them, so "\0 180" is the weight 180 (a line saved as UTF-16 starts so);
// blanks from a tab on go back to that line, which gives the items it always gave. No more
// blanks are held than an item may hold: a longer run from a tab is read as it stands.

// The rule, told the bytes ahead one at a time from a line's start, for readers that have them
// in different ways (a transfer buffer a byte at a time, a file's first bytes in memory). It
// raises nothing and allocates nothing.
class BlankLines {
 public:
  // What a byte is to the weight list.
  enum class Byte {
    // Passed over, and the blanks held before it with it: a line end of a blank line, a space
    // or a byte 0 at a line's start.
    passed,
    // A blank from a tab on at a line's start: passed over if the line ends blank, else it goes
    // back to the line.
    held,
    // A byte 0 among the held blanks: nothing at all.
    dropped,
    // The line holds something: this byte and the held blanks are its own.
    line_holds_something,
  };

  Byte take(std::uint8_t byte);

 private:
  std::size_t held_ = 0;  // blanks held from a tab on, the tab counted; 0 outside such a run
};

// Whether the weight list passes over `line`, a line without its line end.
bool is_blank_line(std::string_view line);

}  // namespace korvalto::files
