#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "files/item_scanner.h"

namespace korvalto::files {

// The items of a file's first bytes held in memory, read one after another as a channel reads
// the file: a byte-order mark at the start passed over, a byte 26 the logical end, the items by
// the item syntax (item_scanner.h). For readers that may not raise or allocate (the korvalto
// command's gate), and for a text that is to be read back before it is written.
class FileStartItems {
 public:
  // `bytes` are the file's first bytes, `whole` tells that they are all of it. Bytes that are
  // not the whole file and too few to tell a byte-order mark from none tell nothing.
  FileStartItems(std::span<const std::uint8_t> bytes, bool whole);

  // An item as far as the bytes tell.
  struct Item {
    // 0, or the error that fails the read where the day's channel reads it: 62 or 14.
    std::uint16_t failure = 0;
    // The item's text is whole. False where the bytes end before it does and they are not the
    // whole file, or where it does not fit the room it was read into.
    bool text_whole = false;
    // Whether it was a text in double quotes (for text_item_value()).
    bool quoted = false;
    // The item's text as scanned, in the room it was read into.
    std::string_view text;
  };

  // Reads the next item, a `kind` item, putting its text in `room`. After an item that is not
  // finished, or failed, nothing more is known: the next reads tell nothing.
  Item read(ItemKind kind, std::span<char> room);

  // The end test of the history's weight list, as the day's channel makes it
  // (Channel::end_of_weight_list()): the blank lines ahead passed over (weight_list.h), whether
  // the logical end follows. Nothing where the bytes end before that is known, or after a read
  // that tells nothing.
  std::optional<bool> end_of_weight_list();

 private:
  std::span<const std::uint8_t> rest_;
  bool whole_;
  bool lost_ = false;  // an earlier read ended where the next one's start is not known
};

}  // namespace korvalto::files
