#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::files {

// Why a text has no text line that the item reader gives back as it stands.
enum class UnreadableText {
  end_of_file_byte,    // a byte 26 (Ctrl-Z) ends the file there for the reader
  quote_at_start,      // the reader takes a double quote there for a quoted item's start
  quote_and_comma,     // a comma needs the quoted form, which the double quote inside would end
  misread_characters,  // code page 437 that reads as UTF-8 (a box piece, an accented letter)
};

// The text line of a diary file that the item reader reads back as `text`, the spaces around it
// aside: `text` itself where its plain form does (so every text that always read back is
// written as it always was), else `text` without the spaces around it in double quotes (a text
// that holds a comma). The item reader decides: each form is read back through it, as the
// first line of a file with another line after it, which must then read as it stands. Nothing
// where no form reads back.
std::optional<std::string> readable_text_line(std::string_view text);

// Why readable_text_line() finds no line for `text`: the first of the reasons above that the
// text shows, the last one for any other text.
UnreadableText unreadable_reason(std::string_view text);

}  // namespace korvalto::files
