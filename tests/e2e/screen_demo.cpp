// A small program that drives the text screen over the real terminal, so the end-to-end tests
// can check what a user sees before the diary itself uses it. The first argument names what it
// shows; see `scenes` below.

#include <csignal>
#include <cstdlib>
#include <functional>
#include <map>
#include <string>

#include "console/text_screen.h"
#include "platform/linux/process/linux_process.h"
#include "platform/linux/terminal/linux_terminal.h"

namespace {

using korvalto::console::TextScreen;
using korvalto::platform::CursorShape;
using korvalto::platform::KeyInput;
using korvalto::platform::linux_host::LinuxTerminal;

std::string code(int value) {
  return std::string(1, static_cast<char>(value));
}

// The diary's main frame, drawn cell by cell with the codes of the double lines.
void frame(TextScreen& screen, LinuxTerminal&) {
  screen.set_colours(14, 1);
  screen.clear();
  const int left = 2, right = 78, top = 2, bottom = 19;
  screen.place_cursor(top, left);
  screen.print_text(code(201), korvalto::console::LineEnd::yes);
  screen.place_cursor(top, right);
  screen.print_text(code(187), korvalto::console::LineEnd::yes);
  screen.place_cursor(bottom, left);
  screen.print_text(code(200), korvalto::console::LineEnd::no);
  screen.place_cursor(bottom, right);
  screen.print_text(code(188), korvalto::console::LineEnd::no);
  for (int row = top + 1; row <= bottom - 1; ++row) {
    screen.place_cursor(row, left);
    screen.print_text(code(186), korvalto::console::LineEnd::no);
    screen.place_cursor(row, right);
    screen.print_text(code(186), korvalto::console::LineEnd::no);
  }
  const std::string edge(static_cast<std::size_t>(right - left - 1), static_cast<char>(205));
  screen.place_cursor(top, left + 1);
  screen.print_text(edge, korvalto::console::LineEnd::yes);
  screen.place_cursor(bottom, left + 1);
  screen.print_text(edge, korvalto::console::LineEnd::no);
}

// A user name that tries to clear the screen and set the window title, printed where the
// cursor stands.
void hostile_name(TextScreen& screen, LinuxTerminal&) {
  screen.print_text(
      "Hello \x1b[2J\x1b]0;OWNED\x1b\\\x9b"
      "2J\x9d"
      "0;OWNED\x9c!",
      korvalto::console::LineEnd::yes);
}

// Rows 1 to 24 and the bottom line labelled, then two line ends on row 24.
void scroll(TextScreen& screen, LinuxTerminal&) {
  screen.clear();
  for (int row = 1; row <= 24; ++row) {
    screen.place_cursor(row, 1);
    screen.print_text("line " + std::to_string(row), korvalto::console::LineEnd::no);
  }
  screen.place_cursor(25, 1);
  screen.print_text("bottom line", korvalto::console::LineEnd::no);
  screen.present();
  screen.place_cursor(24, 1);
  screen.set_colours(7, 4);
  screen.line_end();
  screen.line_end();
  screen.print_text("after", korvalto::console::LineEnd::no);
}

// Shows the thin cursor and echoes the codes of the bytes typed up to Enter.
void keys(TextScreen& screen, LinuxTerminal& terminal) {
  screen.print_text("keys:", korvalto::console::LineEnd::no);
  screen.show_cursor(CursorShape::thin);
  screen.present();
  for (;;) {
    const KeyInput::Input input = terminal.read(std::nullopt);
    if (input.status != KeyInput::Status::byte) {
      screen.print_text(input.status == KeyInput::Status::end ? "end" : "signal",
                        korvalto::console::LineEnd::yes);
      break;
    }
    if (input.byte == '\r') break;
    screen.print_integer(input.byte, korvalto::console::LineEnd::no);
  }
  screen.show_cursor(CursorShape::hidden);
  screen.line_end();
}

// The frame on the terminal, then a crash.
void crash(TextScreen& screen, LinuxTerminal& terminal) {
  frame(screen, terminal);
  screen.present();
  std::abort();
}

// Every PC foreground on every background, one row a background, then the blinking colours
// and a background above 7.
void colours(TextScreen& screen, LinuxTerminal&) {
  for (int background = 0; background <= 7; ++background) {
    screen.place_cursor(background + 1, 1);
    for (int foreground = 0; foreground <= 15; ++foreground) {
      screen.set_colours(foreground, background);
      screen.print_text("x", korvalto::console::LineEnd::no);
    }
  }
  screen.place_cursor(10, 1);
  screen.set_colours(30, 1);
  screen.print_text("b", korvalto::console::LineEnd::no);
  screen.set_colours(31);
  screen.print_text("w", korvalto::console::LineEnd::no);
  screen.set_colours(7, 12);
  screen.print_text("g", korvalto::console::LineEnd::no);
}

// The whole screen painted over and over in changing colours, then the main frame.
void repaint(TextScreen& screen, LinuxTerminal& terminal) {
  for (int pass = 0; pass < 40; ++pass) {
    screen.set_colours(pass % 16, (pass + 1) % 8);
    screen.clear();
    screen.print_text(std::string(80 * 24, static_cast<char>(178)), korvalto::console::LineEnd::no);
    screen.present();
  }
  frame(screen, terminal);
}

void beep(TextScreen& screen, LinuxTerminal&) {
  screen.print_text("beep", korvalto::console::LineEnd::yes);
  screen.beep();
}

const std::map<std::string, std::function<void(TextScreen&, LinuxTerminal&)>> scenes = {
    {"none", [](TextScreen&, LinuxTerminal&) {}},
    {"frame", frame},
    {"name", hostile_name},
    {"scroll", scroll},
    {"keys", keys},
    {"crash", crash},
    {"beep", beep},
    {"colours", colours},
    {"repaint", repaint},
};

}  // namespace

int main(int argc, char** argv) {
  korvalto::platform::linux_host::LinuxProcess process;
  LinuxTerminal terminal;
  TextScreen screen(terminal);
  const auto scene = scenes.find(argc > 1 ? argv[1] : "");
  if (scene == scenes.end()) return 2;
  scene->second(screen, terminal);
  screen.present();
  terminal.close();
  return 0;
}
