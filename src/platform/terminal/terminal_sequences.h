#pragma once

#include <string>
#include <string_view>

// The ECMA-48 / xterm control sequences the screen is drawn with, in one place.
namespace korvalto::platform::terminal::sequences {

inline constexpr std::string_view hide_cursor = "\x1b[?25l";
inline constexpr std::string_view show_cursor = "\x1b[?25h";
inline constexpr std::string_view cursor_blinking_block = "\x1b[1 q";  // DECSCUSR 1
inline constexpr std::string_view cursor_blinking_bar = "\x1b[5 q";    // DECSCUSR 5
inline constexpr std::string_view line_feed = "\n";
// The cursor to column 1 of the next row, scrolling at the bottom of the scroll region (the
// terminal's output processing is off while the diary runs).
inline constexpr std::string_view next_line = "\r\n";
// DECSTBM without parameters: no scroll region. Moves the cursor home.
inline constexpr std::string_view reset_scroll_region = "\x1b[r";
// ED 2: every cell of the window blank, in the current colours.
inline constexpr std::string_view erase_display = "\x1b[2J";
inline constexpr std::string_view bell = "\a";
inline constexpr std::string_view cursor_position_request = "\x1b[6n";  // DSR 6: reply CSI r;c R

// CUP: the cursor to `row`, `column`, 1-based.
inline std::string cursor_to(int row, int column) {
  return "\x1b[" + std::to_string(row) + ";" + std::to_string(column) + "H";
}
// DECSTBM: scrolling confined to rows `top` to `bottom`. Moves the cursor home.
inline std::string scroll_region(int top, int bottom) {
  return "\x1b[" + std::to_string(top) + ";" + std::to_string(bottom) + "r";
}
// SGR with the given parameters.
inline std::string rendition(std::string_view parameters) {
  return "\x1b[" + std::string(parameters) + "m";
}

// Gives the terminal back usable wherever its cursor stands: the scroll region reset without
// moving the cursor, the colours back to the terminal's defaults, the cursor shown in the
// terminal's default shape. Fixed bytes, so that a crash handler can write them.
inline constexpr std::string_view restore_terminal =
    "\x1b"
    "7"       // DECSC: keep the cursor where it stands
    "\x1b[r"  // DECSTBM without parameters: no scroll region (moves the cursor home)
    "\x1b"
    "8"           // DECRC: the cursor back
    "\x1b[0m"     // SGR 0: the terminal's default colours
    "\x1b[0 q"    // DECSCUSR 0: the terminal's default cursor shape
    "\x1b[?25h";  // the cursor shown

}  // namespace korvalto::platform::terminal::sequences
