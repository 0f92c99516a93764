/*
 * Checks foreign_controls from both sides. A stream built with the platform's own sequence
 * constants and builders must give an empty list, so it follows them when they change. A table of
 * literal byte strings must give one exact description each.
 */
#include "e2e/terminal_bytes.h"

#include <gtest/gtest.h>

#include <string>

#include "platform/terminal/sgr_colours.h"
#include "platform/terminal/terminal_sequences.h"

namespace korvalto::e2e {
namespace {

namespace sequences = platform::terminal::sequences;

TEST(TerminalBytes, WhatTheRendererSendsIsClean) {
  // The glyph E2 95 94 has continuation bytes between 80 and 9F, so a check of single bytes
  // instead of whole characters would report C1 controls here.
  const std::string output =
      std::string(sequences::hide_cursor) + sequences::cursor_to(2, 2) +
      sequences::rendition(platform::terminal::sgr_parameters(0x1E)) +
      "\xE2\x95\x94 Jane \xC2\xA2" +
      sequences::rendition(platform::terminal::sgr_parameters(0xFE)) +
      sequences::scroll_region(1, 24) + std::string(sequences::erase_display) + "\r\n\a" +
      std::string(sequences::cursor_blinking_bar) + std::string(sequences::show_cursor) +
      std::string(sequences::cursor_position_request) + sequences::rendition("0") +
      std::string(sequences::restore_terminal) + "korvalto: in use\n";
  EXPECT_EQ(foreign_controls(output), std::vector<std::string>{});
}

TEST(TerminalBytes, EverythingElseThatDrivesATerminalIsFound) {
  const struct {
    const char* what;
    // Some literals are split after a hex escape, because a following c or 2 would be read as one
    // more hex digit.
    std::string bytes;
    // Offsets count bytes from zero, and a string sequence is listed through its terminator, BEL
    // or ESC backslash.
    const char* found;
  } cases[] = {
      {"a reset (ESC c)",
       "Jane\x1b"
       "c",
       "escape sequence 1B 63 at 4"},
      {"a title (OSC)", "\x1b]0;owned\x07", "escape sequence 1B 5D 30 3B 6F 77 6E 65 64 07 at 0"},
      {"a device control string (DCS)",
       "\x1b"
       "P1$r\x1b\\",
       "escape sequence 1B 50 31 24 72 1B 5C at 0"},
      {"a screen clear the renderer never sends", "\x1b[3J", "escape sequence 1B 5B 33 4A at 0"},
      {"the alternate screen", "\x1b[?1049h", "escape sequence 1B 5B 3F 31 30 34 39 68 at 0"},
      {"a rendition not built from a PC attribute", "\x1b[1;31m",
       "escape sequence 1B 5B 31 3B 33 31 6D at 0"},
      {"a cursor position in another form", "\x1b[05;3H",
       "escape sequence 1B 5B 30 35 3B 33 48 at 0"},
      {"a cut-off escape", "ab\x1b", "escape sequence 1B at 2"},
      {"a backspace", "a\x08", "control character 08 at 1"},
      {"a C1 CSI as UTF-8",
       "\xC2\x9B"
       "2J",
       "C1 control character C2 9B at 0"},
      {"a raw C1 byte",
       "\x9B"
       "2J",
       "byte 9B that is no UTF-8 character at 0"},
      {"invalid UTF-8", "J\xC3\x28", "byte C3 that is no UTF-8 character at 1"},
  };
  for (const auto& c : cases) {
    // Comparing whole lists also checks where scanning resumes: after the bad C3, the 28 is an
    // ordinary parenthesis and adds no second entry.
    EXPECT_EQ(foreign_controls(c.bytes), std::vector<std::string>{c.found}) << c.what;
  }
}

}  // namespace
}  // namespace korvalto::e2e
