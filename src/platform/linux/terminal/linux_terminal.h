#pragma once

#include <sys/types.h>
#include <termios.h>

#include <optional>
#include <string>
#include <vector>

#include "platform/display.h"
#include "platform/key_input.h"
#include "platform/linux/process/signals.h"
#include "platform/linux/terminal/display_terminal.h"
#include "platform/linux/terminal/early_keys.h"
#include "platform/terminal/screen_renderer.h"

namespace korvalto::platform::linux_host {

// The terminal the program runs in, as the text screen's display and as the keyboard.
//
// Nothing is opened, written or changed before open() (or a first key read): a run that makes
// no screen operation leaves the terminal as it was. The screen goes to standard output when
// that is a terminal, else to the controlling terminal (/dev/tty); with no terminal at all it
// lives in memory, 80 x 25, and close() writes its final content to standard output as plain
// UTF-8 text. From open() to close() the terminal is in raw mode; its modes are changed without
// discarding typed-ahead input (keys typed before keep their Enter: early_keys.h), and are put
// back however the process ends short of SIGKILL.
//
// The screen keeps the size it started with. When the window changes (SIGWINCH), or the run
// goes on after a stop, the terminal is repainted from the screen as last presented, with a
// notice instead while the window is too small for it. A stop (SIGTSTP) gives the terminal
// back as at the end of a run before the process stops; going on in the foreground takes it
// back, in the background leaves it to the shell until the next continue.
//
// Keys are the terminal's bytes when standard input is a terminal, otherwise the bytes of
// standard input. Such an input is read one byte at a time, none before it is asked for, so
// that whatever the run does not take stays for the command after it: in the pipe it shares
// with that command, or in the file, at the offset just after the last byte taken.
//
// The screen is written through a description of the terminal of the run's own that does not
// wait (display_terminal.h). While the terminal takes no output (a frozen window), the run
// waits for it; once a SIGTERM or SIGHUP has come, it waits at most a quarter of a second in
// all and drops what the terminal did not take, so that the signal ends the run whatever the
// terminal does.
//
// Where TERM names no terminal that takes the screens' sequences (terminal_type.h), open()
// refuses a terminal without touching it; the screen that lives in memory, with no terminal
// at all, is never refused.
class LinuxTerminal : public Display, public KeyInput, private signals::TerminalSignals {
 public:
  LinuxTerminal();
  ~LinuxTerminal() override;
  LinuxTerminal(const LinuxTerminal&) = delete;
  LinuxTerminal& operator=(const LinuxTerminal&) = delete;

  // Display. open() keeps the size it finds for the whole run and asks the terminal where its
  // cursor is (a short wait for the reply, the bottom left corner when none comes). After a
  // refused open the terminal is as it was, and present() and bell() do nothing.
  Start open() override;
  void present(const ScreenImage& image) override;
  void bell() override;
  void close() override;

  // KeyInput. A read before open() puts the terminal in raw mode but draws nothing. A signal
  // noted by the process (its wake descriptor) ends a wait at once.
  Input read(std::optional<std::chrono::milliseconds> timeout) override;
  void discard_pending() override;
  // Both are learnt at their first use, so that a run that never reads a key or draws a
  // screen does not even look at the locale or the terminal's modes.
  std::uint8_t erase_byte() const override;
  bool utf8() const override;

 private:
  // signals::TerminalSignals, served in the program's flow.
  void window_changed() override;
  void give_back_for_stop() override;
  void continued() override;

  bool in_foreground() const;
  void repaint();
  void take_terminal();
  Start find_start();
  std::optional<std::string> query_cursor();
  // Writes to the terminal, waiting for it as the class comment says; what it does not take
  // in that time, or a terminal that has gone, drops the rest.
  void write_terminal(std::string_view bytes);
  // False when the rest is to be dropped.
  bool wait_for_room();
  // read(2) from the terminal, the keys typed before it was taken handed on as typed.
  ssize_t read_terminal(int fd, char* bytes, std::size_t size);
  // What read() answers when the keys end: a terminal's hang-up is its SIGHUP.
  Input end_of_keys();
  std::string final_screen_text() const;

  // Whether standard input is the terminal; learnt at its first use, like the two above.
  bool keys_from_terminal() const;

  mutable std::optional<bool> utf8_;
  mutable std::optional<std::uint8_t> erase_byte_;
  mutable std::optional<bool> keys_from_terminal_;

  bool taken_ = false;
  bool opened_ = false;
  bool refused_ = false;     // open() refused the terminal
  DisplayTerminal display_;  // the terminal the screen is drawn on; fd -1 while it lives in memory
  // Once the run is ending, when the terminal is given up if it still takes nothing.
  std::optional<std::chrono::steady_clock::time_point> give_up_at_;
  int raw_fd_ = -1;  // the terminal put in raw mode, -1 when none
  termios saved_modes_{};
  termios raw_modes_{};
  bool given_away_ = false;  // for a stop, and not yet taken back

  Start start_;
  std::optional<terminal::ScreenRenderer> renderer_;
  // The screen as last presented: the final record without a terminal, the repaint with one.
  ScreenImage last_image_;
  std::vector<Cell> last_cells_;
  bool presented_ = false;
  std::string typed_ahead_;                  // keys that arrived before they were asked for
  bool typed_ahead_starts_arrival_ = false;  // its first byte begins an arrival
  // From a standard input that is no terminal: the next byte already waited when the last one
  // was read, so it belongs to the same arrival.
  bool input_continues_ = false;
  EarlyKeys early_keys_;
};

}  // namespace korvalto::platform::linux_host
