#pragma once

#include <sys/types.h>
#include <termios.h>
#include <vterm.h>

#include <chrono>
#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "e2e/child_process.h"

namespace korvalto::e2e {

struct PtyOptions : ChildSetup {
  int rows = 25;
  int columns = 80;
  // Fed into the emulator before the program starts, as a shell's earlier output: it leaves
  // text on the screen and the cursor where the program will find it.
  std::string shell_output;
  // Empty: the terminal. Otherwise the program's standard input / output is this file (the
  // terminal stays its controlling terminal).
  std::string standard_input_file;
  std::string standard_output_file;
  std::string standard_error_file;
  // False: the emulator's answers to the program (the cursor position report) are dropped, as
  // from a terminal that does not answer. Keys typed through the keyboard encoder still go.
  bool answer_requests = true;
  // True: the terminal's open file is non-blocking, as another program of the session may
  // leave it, so that a write the terminal cannot take at once fails with EAGAIN.
  bool nonblocking_terminal = false;
};

// One cell of the emulated screen, as the user sees it.
struct ScreenCell {
  std::string glyph;    // UTF-8; a space for a cell never written
  int foreground = -1;  // PC colour 0 to 15; -1 the terminal's default, -2 some other colour
  int background = -1;  // PC colour 0 to 15; -1 the terminal's default, -2 some other colour
  bool blink = false;
  bool bold = false;
};

inline constexpr std::chrono::milliseconds default_wait{10000};

// A built program running in a pseudo-terminal that the session creates itself, its output
// read back through libvterm, which also answers the program's requests (the cursor position
// report) the way a terminal does. The program runs from construction; the destructor kills it
// if it is still running.
class PtySession {
 public:
  explicit PtySession(const PtyOptions& options);
  ~PtySession();
  PtySession(const PtySession&) = delete;
  PtySession& operator=(const PtySession&) = delete;

  // Keys: raw bytes as typed, or keys through the emulator's keyboard encoder.
  void type(std::string_view bytes);
  void press(VTermKey key, VTermModifier modifiers = VTERM_MOD_NONE);
  void press_character(char32_t character, VTermModifier modifiers = VTERM_MOD_NONE);
  void send_signal(int number);
  // The window changes to `rows` x `columns`: the emulator's screen, then the terminal's size,
  // which sends SIGWINCH to the program.
  void resize(int rows, int columns);

  // Reads the program's output until `text` shows on the screen; false on timeout.
  bool wait_for_text(std::string_view text, std::chrono::milliseconds timeout = default_wait);
  // Reads the program's output until `condition` holds; false on timeout.
  bool wait_until(const std::function<bool()>& condition,
                  std::chrono::milliseconds timeout = default_wait);
  // Reads the program's output until it has exited and all it wrote is read; false on timeout.
  bool wait_for_exit(std::chrono::milliseconds timeout = default_wait);
  // Reads the program's output for `duration`.
  void pump(std::chrono::milliseconds duration);
  // Types `key` at "Hit any key to return to system" until the program has exited and all it
  // wrote is read; false on timeout. The diary drops the keys typed before its key wait, so
  // where a loaded machine held the prompt's short pause up past the key, the key is typed
  // again a second later. A key typed after the one that ended the run is read by nobody.
  bool type_until_exit(std::string_view key, std::chrono::milliseconds timeout = default_wait);
  // Waits for the program to end while reading none of its output, as a frozen window that
  // takes nothing; false on timeout. What it wrote can be read afterwards.
  bool wait_for_exit_unread(std::chrono::milliseconds timeout = default_wait);
  // The terminal's window is closed: the master side goes, so the terminal hangs up (SIGHUP to
  // the program, whose reads and writes of it fail from then on). Waits for the program to
  // end; false on timeout. Nothing it writes after this is read.
  bool hang_up(std::chrono::milliseconds timeout = default_wait);
  // Bytes straight into the emulator, as if some other program wrote them.
  void feed(std::string_view bytes);

  // The screen, rows and columns counted from 1.
  ScreenCell cell(int row, int column) const;
  std::string row_text(int row) const;  // trailing spaces left out
  std::string screen_text() const;      // every row, each ended with a line feed
  int cursor_row() const;
  int cursor_column() const;
  bool cursor_visible() const { return cursor_visible_; }
  int cursor_shape() const { return cursor_shape_; }  // VTERM_PROP_CURSORSHAPE_*
  bool cursor_blinking() const { return cursor_blink_; }
  // Whether the emulator's current colours and rendition are its defaults (after SGR 0).
  bool pen_is_default() const;
  int bells() const { return bells_; }
  // The rows that scrolled off the top of the emulator's screen, oldest first, trailing spaces
  // left out: the terminal's scrollback.
  const std::vector<std::string>& scrollback() const { return scrollback_; }
  // The terminal's modes as the program left them (canonical input, echo...).
  termios modes() const;
  int title_changes() const { return title_changes_; }

  std::size_t bytes_written() const { return output_.size(); }
  const std::string& output() const { return output_; }

  bool exited() const { return exit_.has_value(); }
  std::optional<int> exit_code() const;    // when it exited normally
  std::optional<int> exit_signal() const;  // when a signal ended it
  pid_t pid() const { return pid_; }

 private:
  static void write_reply(const char* bytes, std::size_t length, void* session);
  static int on_property(VTermProp property, VTermValue* value, void* session);
  static int on_bell(void* session);
  static int on_push_line(int columns, const VTermScreenCell* cells, void* session);
  bool read_once(std::chrono::milliseconds timeout);
  // Feeds the first `length` bytes of the output not yet fed into the emulator.
  void feed_output(std::size_t length);
  void reap();

  VTerm* terminal_ = nullptr;
  VTermScreen* screen_ = nullptr;
  VTermScreenCallbacks callbacks_{};
  int master_fd_ = -1;
  pid_t pid_ = -1;
  std::optional<ChildExit> exit_;
  bool drained_ = false;
  bool answer_requests_ = true;
  bool feeding_output_ = false;
  std::string output_;
  std::string unfed_;  // the start of a character whose other bytes are still to be read
  bool cursor_visible_ = true;
  int cursor_shape_ = VTERM_PROP_CURSORSHAPE_BLOCK;
  bool cursor_blink_ = true;
  int bells_ = 0;
  int title_changes_ = 0;
  std::vector<std::string> scrollback_;
};

}  // namespace korvalto::e2e
