#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace korvalto::files {

enum class ItemKind { text, number };

// The diary's texts hold at most 32,767 characters, and an item's text is collected whole
// before it becomes a text or a number: a longer one exhausts the storage for texts. So a file
// that is not what the diary wrote (one line of a megabyte) costs no more memory than this.
inline constexpr std::size_t longest_item = 32767;

// The item syntax of the diary's files, the one grammar of every reader of them: the channel
// (item_reader.h), the korvalto command's gate and the first run's choice of a name's line. It
// raises nothing and allocates nothing, and it takes the bytes in pieces as its reader has them
// at hand (a transfer buffer, the first bytes of a file), so it serves readers that may do
// neither.
//
// An item is read from the read position: spaces are skipped, and when the logical end comes
// before anything else the read fails with 62. An item ends at a comma, at a line end or at the
// logical end (a number item at a space as well); what follows the item on its line up to a
// comma or line end belongs to it, so "185 lbs" is two items. A line end is a carriage return or
// a line feed, either one followed directly by the other counted with it, so files edited on
// Linux read by their lines. A text item whose first byte is a double quote runs to the next
// double quote across commas and line ends. Bytes 0 are dropped from every item and take no
// room. An item's text holds at most 32,767 bytes: the byte that would make it longer fails the
// read with 14, "Out of string space", and nothing more of it is read.
class ItemScanner {
 public:
  // What one call of scan() did with its piece: the bytes it took from the front, and among
  // them the next run of the item's text, the bytes [text_start, text_start + text_length).
  struct Step {
    std::size_t consumed = 0;
    std::size_t text_start = 0;
    std::size_t text_length = 0;
  };

  explicit ItemScanner(ItemKind kind) : kind_(kind) {}

  // Takes bytes of the item from the front of `piece`, the bytes that come next in the file,
  // up to the end of the item and what belongs to it, or of the piece, or of a run of the
  // item's text: call it again with the rest of the piece until finished(), and tell
  // end_of_file() when the file has no byte more. A byte the item leaves (the first of the next
  // item) is not taken.
  Step scan(std::span<const std::uint8_t> piece);
  // The logical end of the file comes next: it ends the item, or fails the read with 62 before
  // the item's first byte.
  void end_of_file();

  // The item and the bytes after it that belong to it are taken, or the read failed.
  bool finished() const { return phase_ == Phase::finished || phase_ == Phase::failed; }
  // The item's text is whole: no byte that follows changes it (the bytes after it that belong
  // to it may still be to come). False for a read that failed.
  bool text_whole() const {
    return phase_ == Phase::after_item || phase_ == Phase::line_end || phase_ == Phase::finished;
  }
  // 0, or the error that failed the read: 62 or 14.
  std::uint16_t failure() const { return failure_; }
  // Whether the item is a text in double quotes.
  bool quoted() const { return quoted_; }

 private:
  enum class Phase {
    before_item,  // spaces before the item
    quoted,       // in a quoted text
    unquoted,     // in any other item
    after_item,   // after an item ended by a space or its closing quote: the blanks that follow
    line_end,     // after a line end byte: its partner
    finished,
    failed,
  };

  bool take_item_end(std::uint8_t byte, Step& step);
  bool is_text_byte(std::uint8_t byte) const;
  bool take_text_run(std::span<const std::uint8_t> piece, Step& step);
  void fail(std::uint16_t code);

  ItemKind kind_;
  Phase phase_ = Phase::before_item;
  bool quoted_ = false;
  std::size_t text_size_ = 0;  // the item's text so far
  std::uint8_t partner_ = 0;   // in line_end: the byte that belongs to the line end
  std::uint16_t failure_ = 0;
};

// A text item's value from its text as scanned: an item that was not quoted without its leading
// spaces, tabs and line feeds and its trailing spaces; a quoted item as it stands. (The channel
// then reads a UTF-8 item as code page 437: utf8_items.h.)
std::string_view text_item_value(std::string_view text, bool quoted);

}  // namespace korvalto::files
