#include "files/readable_text_line.h"

#include <gtest/gtest.h>

#include <string>

#include "files/channel.h"
#include "support/memory_host_files.h"

namespace korvalto::files {
namespace {

// The text items of `file`'s first two lines, as the diary's start reads them.
std::pair<std::string, std::string> first_two_items(const std::string& file) {
  testing::MemoryHostFiles host;
  host.put("KORVALTO.CFG", file);
  Channel channel(host);
  channel.open("KORVALTO.CFG", FileMode::input);
  std::string first = channel.read_text_item();
  return {first, channel.read_text_item()};
}

// Each typed text gets the line that reads back as it was typed, spaces around it aside, and
// that line does read so in a file, the line after it untouched.
TEST(ReadableTextLine, IsTheTextItselfOrQuotedWhereThatReadsBack) {
  const struct {
    const char* what;
    std::string text, line, read_back;
  } cases[] = {
      {"a plain name", "Jane Doe", "Jane Doe", "Jane Doe"},
      {"spaces around it stay in the line", "  Jane  ", "  Jane  ", "Jane"},
      {"an empty name", "", "", ""},
      {"spaces alone", "   ", "   ", ""},
      {"a comma: quoted, without the spaces around it", " Smith, Jane ", "\"Smith, Jane\"",
       "Smith, Jane"},
      {"a comma at the end", "Jane,", "\"Jane,\"", "Jane,"},
      {"a double quote inside", "Jane \"JJ\" Doe", "Jane \"JJ\" Doe", "Jane \"JJ\" Doe"},
      {"a double quote at the end", "Jane\"", "Jane\"", "Jane\""},
      {"control characters with glyphs", "Al\x01\x04\x0f\x11\x16\x19ice",
       "Al\x01\x04\x0f\x11\x16\x19ice", "Al\x01\x04\x0f\x11\x16\x19ice"},
      {"code page 437 letters", "Zo\x89 M\x81ller", "Zo\x89 M\x81ller", "Zo\x89 M\x81ller"},
      {"a comma and code page 437", "M\x81ller, Zo\x89", "\"M\x81ller, Zo\x89\"",
       "M\x81ller, Zo\x89"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readable_text_line(c.text), c.line);
    EXPECT_EQ(first_two_items(c.line + "\r\n 5 \r\n"),
              std::make_pair(c.read_back, std::string("5")));
  }
}

// A text that no line gives back has none, and the reason the text shows.
TEST(ReadableTextLine, NoneWhereNoFormReadsBack) {
  const struct {
    const char* what;
    std::string text;
    UnreadableText reason;
  } cases[] = {
      {"a byte 26", "Al\x1aice", UnreadableText::end_of_file_byte},
      {"a byte 26 and a comma", "Al\x1a, ice", UnreadableText::end_of_file_byte},
      {"a double quote at the start", "\"Jane", UnreadableText::quote_at_start},
      {"after spaces", "   \"Jane\"", UnreadableText::quote_at_start},
      {"a double quote and a comma", "Lee, \"Sam\"", UnreadableText::quote_and_comma},
      {"code page 437 that pairs up as UTF-8", "\xC3\xA9", UnreadableText::misread_characters},
      {"the same beside a comma", "\xC3\xA9, Jane", UnreadableText::misread_characters},
      {"the same in the middle", "J\xC3\xA9n\"e", UnreadableText::misread_characters},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(readable_text_line(c.text), std::nullopt);
    EXPECT_EQ(unreadable_reason(c.text), c.reason);
  }
}

}  // namespace
}  // namespace korvalto::files
