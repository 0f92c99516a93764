#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

namespace korvalto::platform::terminal {

// Names for the failure messages.
void PrintTo(const Key& key, std::ostream* out) {
  static constexpr std::array names = {
      "character", "enter",     "backspace",  "del",       "left",    "right",       "home",
      "end",       "ctrl_left", "ctrl_right", "ctrl_end",  "escape",  "tab",         "insert",
      "line_feed", "function",  "up",         "down",      "page_up", "page_down",   "ctrl_home",
      "shift_tab", "alt",       "refused",    "break_key", "pause",   "printer_echo"};
  *out << names[static_cast<std::size_t>(key.kind)];
  if (key.kind == Key::Kind::character || key.kind == Key::Kind::function) {
    *out << " " << int{key.code};
  }
}

namespace {

using Kind = Key::Kind;
using Keys = std::vector<Key>;

Keys decode(KeyDecoder& decoder, const std::string& bytes) {
  Keys keys;
  for (char byte : bytes) {
    decoder.feed(static_cast<std::uint8_t>(byte));
    while (std::optional<Key> key = decoder.take()) keys.push_back(*key);
  }
  return keys;
}

Key character(int code) {
  return {Kind::character, static_cast<std::uint8_t>(code)};
}
Key function(int number) {
  return {Kind::function, static_cast<std::uint8_t>(number)};
}

struct Case {
  const char* bytes;
  Keys keys;
};

// Each case is a whole key or keys: nothing may be left pending after it.
const Case cases[] = {
    // Arrows in normal and application mode, rxvt's Shift arrows.
    {"\x1b[A", {{Kind::up}}},
    {"\x1b[B", {{Kind::down}}},
    {"\x1b[C", {{Kind::right}}},
    {"\x1b[D", {{Kind::left}}},
    {"\x1bOA", {{Kind::up}}},
    {"\x1bOC", {{Kind::right}}},
    {"\x1bOD", {{Kind::left}}},
    {"\x1b[d", {{Kind::left}}},
    {"\x1b[1;2C", {{Kind::right}}},
    // Home and End in all their forms.
    {"\x1b[H", {{Kind::home}}},
    {"\x1b[F", {{Kind::end}}},
    {"\x1bOH", {{Kind::home}}},
    {"\x1bOF", {{Kind::end}}},
    {"\x1b[1~", {{Kind::home}}},
    {"\x1b[4~", {{Kind::end}}},
    {"\x1b[7~", {{Kind::home}}},
    {"\x1b[8~", {{Kind::end}}},
    {"\x1b[7$", {{Kind::home}}},
    // The editing keypad.
    {"\x1b[2~", {{Kind::insert}}},
    {"\x1b[3~", {{Kind::del}}},
    {"\x1b[5~", {{Kind::page_up}}},
    {"\x1b[6~", {{Kind::page_down}}},
    {"\x1b[Z", {{Kind::shift_tab}}},
    // Function keys: xterm, rxvt, the Linux console.
    {"\x1bOP", {function(1)}},
    {"\x1bOS", {function(4)}},
    {"\x1b[1;2Q", {function(2)}},
    {"\x1b[11~", {function(1)}},
    {"\x1b[14~", {function(4)}},
    {"\x1b[[A", {function(1)}},
    {"\x1b[[E", {function(5)}},
    {"\x1bOQ", {function(2)}},
    {"\x1bOR", {function(3)}},
    {"\x1b[12~", {function(2)}},
    {"\x1b[13~", {function(3)}},
    {"\x1b[[B", {function(2)}},
    {"\x1b[[C", {function(3)}},
    {"\x1b[[D", {function(4)}},
    {"\x1b[15~", {function(5)}},
    {"\x1b[17~", {function(6)}},
    {"\x1b[18~", {function(7)}},
    {"\x1b[19~", {function(8)}},
    {"\x1b[20~", {function(9)}},
    {"\x1b[21~", {function(10)}},
    {"\x1b[23~", {function(11)}},
    {"\x1b[24~", {function(12)}},
    // Ctrl with the cursor keys: xterm and VTE, the older form, rxvt.
    {"\x1b[1;5D", {{Kind::ctrl_left}}},
    {"\x1b[1;5C", {{Kind::ctrl_right}}},
    {"\x1b[1;5H", {{Kind::ctrl_home}}},
    {"\x1b[1;5F", {{Kind::ctrl_end}}},
    {"\x1b[4;5~", {{Kind::ctrl_end}}},
    {"\x1b[5D", {{Kind::ctrl_left}}},
    {"\x1bOd", {{Kind::ctrl_left}}},
    {"\x1bOc", {{Kind::ctrl_right}}},
    {"\x1b[7^", {{Kind::ctrl_home}}},
    {"\x1b[8^", {{Kind::ctrl_end}}},
    {"\x1b[1;5A", {{Kind::refused}}},
    {"\x1b[3;5~", {{Kind::refused}}},
    // Alt: Esc before a letter, the xterm modifier, rxvt's Esc Esc.
    {"\x1bx", {{Kind::alt}}},
    {"\x1bX", {{Kind::alt}}},
    {"\x1b[1;3D", {{Kind::alt}}},
    {"\x1b\x1b[D", {{Kind::alt}}},
    {"\x1b\xc3\xa9", {{Kind::alt}}},
    // A control key right after Esc is Esc and that key.
    {"\x1b\x03", {{Kind::escape}, {Kind::break_key}}},
    // The keypad in application mode.
    {"\x1bOM", {{Kind::enter}}},
    {"\x1bOq", {character('1')}},
    {"\x1bOn", {character('.')}},
    // Unknown sequences are swallowed whole, as one refused key.
    {"\x1b[99~", {{Kind::refused}}},
    {"\x1b[?1;2c", {{Kind::refused}}},
    {"\x1b[200~a", {{Kind::refused}, character('a')}},
    {"\x1b[1;2;3D", {{Kind::refused}}},
    {"\x1b[12345678901234567890~", {{Kind::refused}}},
    {"\x1b[4294967299~", {{Kind::refused}}},    // never Del (3) by a number that wrapped
    {"\x1b[1;4294967301D", {{Kind::refused}}},  // nor Ctrl-Left (5)
    {"\x1b[1\x1b[D", {{Kind::refused}, {Kind::left}}},
    // Control bytes typed with Ctrl.
    {"\x01", {character(1)}},
    {"\x02", {{Kind::ctrl_left}}},
    {"\x03", {{Kind::break_key}}},
    {"\x04", {character(4)}},
    {"\x05", {{Kind::ctrl_end}}},
    {"\x06", {{Kind::ctrl_right}}},
    {"\x07", {{Kind::refused}}},
    {"\x08", {{Kind::backspace}}},
    {"\x09", {{Kind::tab}}},
    {"\x0a", {{Kind::line_feed}}},
    {"\x0b", {{Kind::home}}},
    {"\x0c", {{Kind::refused}}},
    {"\x0d", {{Kind::enter}}},
    {"\x0e", {{Kind::end}}},
    {"\x0f", {character(15)}},
    {"\x10", {{Kind::printer_echo}}},
    {"\x11", {character(17)}},
    {"\x12", {{Kind::insert}}},
    {"\x13", {{Kind::pause}}},
    {"\x14", {{Kind::refused}}},
    {"\x15", {{Kind::escape}}},
    {"\x16\x1a", {character(22), character(26)}},
    {"\x1c", {{Kind::right}}},
    {"\x1d", {{Kind::left}}},
    {"\x1e\x1f", {{Kind::refused}, {Kind::refused}}},
    // The erase key (127 here) is Backspace.
    {"\x7f", {{Kind::backspace}}},
    // Printable ASCII, and UTF-8 glyphs mapped to code page 437.
    {"a 9~", {character('a'), character(' '), character('9'), character('~')}},
    {"\xc3\xa9", {character(130)}},           // é
    {"\xc2\xbd", {character(171)}},           // ½
    {"\xe2\x96\x91", {character(176)}},       // ░
    {"\xe2\x98\xba", {character(1)}},         // ☺ is a character, like Ctrl-A
    {"\xe2\x96\xba", {character(16)}},        // ► is a character, never the printer echo
    {"\xe2\x80\xbc", {character(19)}},        // ‼ is a character, never the pause
    {"\xe2\x8c\x82", {character(127)}},       // ⌂ is a character, never Backspace
    {"\xe2\x86\x90", {{Kind::refused}}},      // ← would be Esc (27)
    {"\xc2\xa7", {{Kind::refused}}},          // § would be Ctrl-U (21), which erases
    {"\xe2\x99\xaa", {{Kind::refused}}},      // ♪ would be Enter (13)
    {"\xe2\x97\x98", {{Kind::refused}}},      // ◘ would be Backspace (8)
    {"\xe2\x86\x92", {character(26)}},        // → is a character (26)
    {"\xe2\x88\x9f", {{Kind::refused}}},      // ∟ would be the Right arrow (28)
    {"\xe2\x82\xac", {{Kind::refused}}},      // € has no code page 437 form
    {"\xf0\x9f\x98\x80", {{Kind::refused}}},  // an emoji neither
    // Broken UTF-8: each bad piece is one refused key, the next byte starts again.
    {"\xff", {{Kind::refused}}},
    {"\xc0\xaf", {{Kind::refused}, {Kind::refused}}},
    {"\xe0\x80\xaf", {{Kind::refused}}},
    {"\xed\xa0\x80", {{Kind::refused}}},
    {"\xe2\x86z", {{Kind::refused}, character('z')}},
};

TEST(KeyDecoder, DecodesWhatTerminalsSend) {
  for (const Case& c : cases) {
    KeyDecoder decoder(127, true);
    EXPECT_EQ(decode(decoder, c.bytes), c.keys) << testing::PrintToString(std::string(c.bytes));
    EXPECT_FALSE(decoder.pending()) << testing::PrintToString(std::string(c.bytes));
  }
}

TEST(KeyDecoder, SequenceSplitAcrossReadsDecodesWhole) {
  KeyDecoder decoder(127, true);
  EXPECT_EQ(decode(decoder, "\x1b[1;"), Keys{});
  EXPECT_TRUE(decoder.pending());
  EXPECT_EQ(decode(decoder, "5D"), Keys{{Kind::ctrl_left}});
  EXPECT_EQ(decode(decoder, "\xe2\x96"), Keys{});
  EXPECT_EQ(decode(decoder, "\x91"), Keys{character(176)});
}

TEST(KeyDecoder, WhatIsHeldWhenTimeRunsOut) {
  struct Held {
    const char* bytes;
    Keys keys;
  };
  const Held held[] = {
      {"\x1b", {{Kind::escape}}},  // a lone Esc
      {"\x1b\x1b", {{Kind::escape}, {Kind::escape}}},
      {"\x1b[", {{Kind::refused}}},
      {"\x1b[1;5", {{Kind::refused}}},
      {"\x1bO", {{Kind::refused}}},
      {"\xc3", {{Kind::refused}}},
  };
  for (const Held& h : held) {
    KeyDecoder decoder(127, true);
    EXPECT_EQ(decode(decoder, h.bytes), Keys{}) << testing::PrintToString(std::string(h.bytes));
    EXPECT_TRUE(decoder.pending());
    decoder.time_out();
    Keys keys;
    while (std::optional<Key> key = decoder.take()) keys.push_back(*key);
    EXPECT_EQ(keys, h.keys) << testing::PrintToString(std::string(h.bytes));
    EXPECT_FALSE(decoder.pending());
  }
}

TEST(KeyDecoder, LoneEscThenTypingStartsAfresh) {
  KeyDecoder decoder(127, true);
  decode(decoder, "\x1b");
  decoder.time_out();
  EXPECT_EQ(decoder.take(), Key{Kind::escape});
  EXPECT_EQ(decode(decoder, "x"), Keys{character('x')});
}

TEST(KeyDecoder, EraseByteOfTheTerminalIsBackspace) {
  // A terminal whose erase key sends Ctrl-H: byte 127 is then an ordinary character.
  KeyDecoder decoder(8, true);
  EXPECT_EQ(decode(decoder, "\x08\x7f"), (Keys{{Kind::backspace}, character(127)}));
}

TEST(KeyDecoder, WithoutUtf8BytesAreCodePage437) {
  KeyDecoder decoder(127, false);
  EXPECT_EQ(decode(decoder, "\x82\xc3\xa9"),
            (Keys{character(130), character(195), character(169)}));
}

}  // namespace
}  // namespace korvalto::platform::terminal
