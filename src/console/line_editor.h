#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "console/text_screen.h"
#include "errors/keyboard_watch.h"
#include "platform/terminal/key_decoder.h"

namespace korvalto::console {

// The line editor of the keyboard input: one line of at most 255 characters, typed and edited
// at the cursor and echoed through the screen's character writer, so a long line wraps and
// scrolls like printed text.
class LineEditor {
 public:
  static constexpr std::size_t longest_line = 255;

  LineEditor(TextScreen& screen, errors::KeyboardWatch& keyboard);

  // Reads one line, starting at the cursor (at column 1 of the next row when the cursor is in
  // the pending wrap), until Enter; the whole line counts wherever the edit position is. The
  // cursor is left on the character at the edit position, or in the pending wrap after a line
  // that fills its last row. Ctrl-C and the end of the input end the run (the keyboard's
  // break); an error raised while the control keys are serviced leaves the input. Either way
  // nothing is returned. The visible cursor shows only while it waits for a key.
  std::string read_line();

 private:
  void act(platform::terminal::Key key);
  // Takes a typed character at the edit position: replaces the one there in overwrite mode,
  // inserts in insert mode, appends at the end; refused with the beep when the line is full.
  void put(std::uint8_t code);
  void erase(std::size_t index);
  // Shows the line again from `from`, blanking what a line of `old_length` left over, and puts
  // the cursor back at the edit position.
  void show(std::size_t from, std::size_t old_length);
  void place_cursor();
  // The cursor to the cell of line index `index`.
  void go_to(std::size_t index);
  // Writes the character of line index `index` (a space beyond the line) at the cursor and
  // keeps the line's rows up to date with the wraps and scrolls it made.
  void draw(std::size_t index);
  std::size_t previous_word_start() const;
  std::size_t next_word_start() const;

  TextScreen& screen_;
  errors::KeyboardWatch& keyboard_;
  std::string line_;
  std::size_t position_ = 0;  // the edit position: 0 (before the first character) to the length
  bool insert_ = false;
  // Where the line stands: its first character's column, and the row of each screen row it
  // has been drawn on so far (the first, then one per wrap). A wrap from the last row of the
  // text window or from the bottom line scrolls the window: the rows of the window move up
  // with it, a part on the bottom line stays where it is.
  int first_column_ = 1;
  std::vector<int> rows_;
  int scrolls_seen_ = 0;
};

}  // namespace korvalto::console
