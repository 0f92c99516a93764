/*
 * Runs a program on a pseudo-terminal and plays the terminal at its other end, with libvterm
 * keeping the screen. Output comes in through `read_once`, which records the raw bytes and feeds
 * whole characters to libvterm; its callbacks then update the cursor, title, bell and scrollback
 * state. Keys and libvterm's replies go the other way, through `write_reply`. No thread reads in
 * the background, so the screen moves on during calls such as `wait_until`, `wait_for_exit` and
 * `pump`. The child's end is collected once into `exit_`, while `drained_` says that no more
 * output will be read.
 */
#include "e2e/pty_session.h"

#include <fcntl.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <csignal>
#include <stdexcept>
#include <thread>
#include <utility>

#include "e2e/utf8_tail.h"

namespace korvalto::e2e {
namespace {

// libvterm's palette index -> PC colour number: ANSI puts red in bit 0, the PC blue.
constexpr std::array<int, 8> pc_by_ansi = {0, 4, 2, 6, 1, 5, 3, 7};

// Gives 0 to 15 for a PC colour, -1 for the terminal's default and -2 for a colour outside the
// sixteen. The default is asked first, since such a colour also carries an ordinary value. Bit 3
// (bright) is kept and the low three bits are mapped: index 9 gives 8 + pc_by_ansi[1] = 12.
int pc_colour(const VTermState* state, VTermColor colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) {
    const int index = colour.indexed.idx;
    if (index >= 16) return -2;
    return (index & 8) + pc_by_ansi[static_cast<std::size_t>(index & 7)];
  }
  // A colour held as RGB has lost its index, so it is looked up by value among the sixteen palette
  // entries; the first match wins.
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue) {
      return (index & 8) + pc_by_ansi[static_cast<std::size_t>(index & 7)];
    }
  }
  return -2;
}

// For example U+2500 takes the three-byte branch and becomes E2 94 80.
void append_utf8(std::string& out, std::uint32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// Called in the forked child, hence `_exit`: a plain exit would run the test program's own exit
// handlers and flush its copied buffers. An empty path leaves the terminal on `target`.
void redirect(const std::string& path, int flags, int target) {
  if (path.empty()) return;
  const int fd = ::open(path.c_str(), flags, 0644);
  if (fd < 0) ::_exit(127);
  ::dup2(fd, target);
  ::close(fd);
}

}  // namespace

PtySession::PtySession(const PtyOptions& options) : answer_requests_(options.answer_requests) {
  terminal_ = vterm_new(options.rows, options.columns);
  vterm_set_utf8(terminal_, 1);
  vterm_output_set_callback(terminal_, &PtySession::write_reply, this);
  screen_ = vterm_obtain_screen(terminal_);
  callbacks_.settermprop = &PtySession::on_property;
  callbacks_.bell = &PtySession::on_bell;
  callbacks_.sb_pushline = &PtySession::on_push_line;
  vterm_screen_set_callbacks(screen_, &callbacks_, this);
  vterm_screen_reset(screen_, 1);
  // Goes straight to the screen before the program starts, and so never enters `output_`.
  feed(options.shell_output);

  // O_CLOEXEC keeps the master out of the program: a copy held there would keep the terminal open
  // when `hang_up` closes this one.
  master_fd_ = ::posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (master_fd_ < 0 || ::grantpt(master_fd_) != 0 || ::unlockpt(master_fd_) != 0) {
    throw std::runtime_error("no pseudo-terminal");
  }
  const std::string slave_name = ::ptsname(master_fd_);
  // The size is set before the fork, so the program finds it at its first query.
  winsize size{};
  size.ws_row = static_cast<unsigned short>(options.rows);
  size.ws_col = static_cast<unsigned short>(options.columns);
  ::ioctl(master_fd_, TIOCSWINSZ, &size);

  pid_ = ::fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    ::setsid();
    // The child has just become a session leader, which it must be to take the slave as its
    // controlling terminal.
    const int slave = ::open(slave_name.c_str(), O_RDWR);
    if (slave < 0) ::_exit(127);
    ::ioctl(slave, TIOCSCTTY, 0);
    for (int fd : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) ::dup2(slave, fd);
    if (slave > STDERR_FILENO) ::close(slave);
    // The flag belongs to the open terminal, which the three descriptors share, so input and error
    // become non-blocking too. It is set before the redirections, which may put a file in place of
    // standard output.
    if (options.nonblocking_terminal) {
      ::fcntl(STDOUT_FILENO, F_SETFL, ::fcntl(STDOUT_FILENO, F_GETFL) | O_NONBLOCK);
    }
    redirect(options.standard_input_file, O_RDONLY, STDIN_FILENO);
    redirect(options.standard_output_file, O_WRONLY | O_CREAT | O_TRUNC, STDOUT_FILENO);
    redirect(options.standard_error_file, O_WRONLY | O_CREAT | O_TRUNC, STDERR_FILENO);
    become_program(options);
  }
  ::fcntl(master_fd_, F_SETFL, ::fcntl(master_fd_, F_GETFL) | O_NONBLOCK);
}

// A child not yet collected is killed and waited for, so no process outlives the session.
PtySession::~PtySession() {
  if (!exit_) {
    ::kill(pid_, SIGKILL);
    reap_child(pid_, true);
  }
  if (master_fd_ >= 0) ::close(master_fd_);
  vterm_free(terminal_);
}

void PtySession::write_reply(const char* bytes, std::size_t length, void* session) {
  auto* self = static_cast<PtySession*>(session);
  // Only replies made while the program's output is being parsed can be muted; keys from `type`
  // and `press` come with the flag down and still go out.
  if (self->feeding_output_ && !self->answer_requests_) return;
  while (length > 0) {
    const ssize_t written = ::write(self->master_fd_, bytes, length);
    if (written < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (written <= 0) return;
    bytes += written;
    length -= static_cast<std::size_t>(written);
  }
}

int PtySession::on_property(VTermProp property, VTermValue* value, void* session) {
  auto* self = static_cast<PtySession*>(session);
  if (property == VTERM_PROP_CURSORVISIBLE) self->cursor_visible_ = value->boolean != 0;
  if (property == VTERM_PROP_CURSORSHAPE) self->cursor_shape_ = value->number;
  if (property == VTERM_PROP_CURSORBLINK) self->cursor_blink_ = value->boolean != 0;
  // Both names count, so a sequence that sets title and icon name together adds at least two.
  if (property == VTERM_PROP_TITLE || property == VTERM_PROP_ICONNAME) ++self->title_changes_;
  return 1;
}

int PtySession::on_bell(void* session) {
  ++static_cast<PtySession*>(session)->bells_;
  return 1;
}

int PtySession::on_push_line(int columns, const VTermScreenCell* cells, void* session) {
  std::string text;
  for (int column = 0; column < columns; ++column) {
    const VTermScreenCell& cell = cells[column];
    // An empty cell becomes a space, so the text after it keeps its column.
    if (cell.chars[0] == 0) text += ' ';
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i) {
      append_utf8(text, cell.chars[i]);
    }
  }
  // On a line of blanks the search gives npos, and npos + 1 is 0, so the whole line is erased.
  text.erase(text.find_last_not_of(' ') + 1);
  static_cast<PtySession*>(session)->scrollback_.push_back(text);
  return 1;
}

void PtySession::feed(std::string_view bytes) {
  if (!bytes.empty()) vterm_input_write(terminal_, bytes.data(), bytes.size());
}

// Sends the bytes as they stand, whereas `press` lets libvterm encode the key for the modes the
// program has set.
void PtySession::type(std::string_view bytes) {
  write_reply(bytes.data(), bytes.size(), this);
}

void PtySession::press(VTermKey key, VTermModifier modifiers) {
  vterm_keyboard_key(terminal_, key, modifiers);
}

void PtySession::press_character(char32_t character, VTermModifier modifiers) {
  vterm_keyboard_unichar(terminal_, character, modifiers);
}

void PtySession::send_signal(int number) {
  // Once the child is collected its number may belong to another process.
  if (!exit_) ::kill(pid_, number);
}

// The emulator changes first: the new window size sends SIGWINCH, and what the program then draws
// must meet a screen of that size.
void PtySession::resize(int rows, int columns) {
  vterm_set_size(terminal_, rows, columns);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(columns);
  ::ioctl(master_fd_, TIOCSWINSZ, &size);
}

// Reads what the program wrote within `timeout`; false when nothing more will come (the
// program is gone and its output is read).
bool PtySession::read_once(std::chrono::milliseconds timeout) {
  if (drained_) return false;
  pollfd master{master_fd_, POLLIN, 0};
  ::poll(&master, 1, static_cast<int>(timeout.count()));
  char bytes[4096];
  // The master is non-blocking, so after a poll that timed out this returns EAGAIN instead of
  // hanging. The method then still returns true while the child runs: true means more may come,
  // not that bytes came.
  const ssize_t count = ::read(master_fd_, bytes, sizeof bytes);
  if (count > 0) {
    output_.append(bytes, static_cast<std::size_t>(count));
    unfed_.append(bytes, static_cast<std::size_t>(count));
    // A read may end inside a character: its start waits for the rest.
    feed_output(unfed_.size() - incomplete_utf8_tail(unfed_));
    return true;
  }
  reap();
  // EIO: no process holds the terminal any more. Before the child first opens it the master
  // reports the same, so it only counts once the child has exited.
  if (exit_ && (count == 0 || errno == EIO || errno == EAGAIN)) drained_ = true;
  if (drained_) feed_output(unfed_.size());  // a character left cut short shows as such
  // With EIO the poll returns at once, so without this pause the callers' loops would spin; a
  // timeout of 50 ms sleeps 5.
  if (!exit_ && count < 0 && errno == EIO) std::this_thread::sleep_for(timeout / 10);
  return !drained_;
}

// Feeds the first `length` bytes and keeps the rest: when a read ends in E2 94, those two bytes
// stay in `unfed_` until the third arrives.
void PtySession::feed_output(std::size_t length) {
  feeding_output_ = true;
  feed(std::string_view(unfed_).substr(0, length));
  feeding_output_ = false;
  unfed_.erase(0, length);
}

void PtySession::reap() {
  if (!exit_) exit_ = reap_child(pid_, false);
}

// Rows are joined by newlines with their trailing blanks cut, so a text that runs over two rows
// must contain the newline.
bool PtySession::wait_for_text(std::string_view text, std::chrono::milliseconds timeout) {
  return wait_until([&] { return screen_text().find(text) != std::string::npos; }, timeout);
}

// Keeps reading while it waits, since a program blocked on a full terminal could not exit. True
// means that it has exited and its output is read.
bool PtySession::wait_for_exit(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  while (read_once(std::chrono::milliseconds(50))) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
  return true;
}

bool PtySession::wait_until(const std::function<bool()>& condition,
                            std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    if (condition()) return true;
    if (std::chrono::steady_clock::now() >= deadline || !read_once(std::chrono::milliseconds(50))) {
      // Asked once more, because the last `read_once` may have fed a cut-short character even as
      // it returned false.
      return condition();
    }
  }
}

// Repeats the key about once a second. The deadline is looked at after each wait, so even a short
// timeout can take a full second.
bool PtySession::type_until_exit(std::string_view key, std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (;;) {
    type(key);
    if (wait_for_exit(std::chrono::seconds(1))) return true;
    if (std::chrono::steady_clock::now() >= deadline) return false;
  }
}

void PtySession::pump(std::chrono::milliseconds duration) {
  const auto deadline = std::chrono::steady_clock::now() + duration;
  while (std::chrono::steady_clock::now() < deadline && read_once(std::chrono::milliseconds(20))) {
  }
}

// Leaves the output in the terminal, so a program that has more to write than the terminal holds
// stays blocked and this returns false.
bool PtySession::wait_for_exit_unread(std::chrono::milliseconds timeout) {
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (reap(); !exit_; reap()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Closing the master hangs up the terminal under the program. Output not yet read is lost,
// `drained_` stops later reads, and the -1 keeps the destructor from closing the descriptor twice.
bool PtySession::hang_up(std::chrono::milliseconds timeout) {
  if (master_fd_ >= 0) ::close(std::exchange(master_fd_, -1));
  drained_ = true;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  for (reap(); !exit_; reap()) {
    if (std::chrono::steady_clock::now() >= deadline) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// Rows and columns count from 1, libvterm's from 0: cell(1, 1) is its position 0, 0.
ScreenCell PtySession::cell(int row, int column) const {
  VTermScreenCell raw{};
  vterm_screen_get_cell(screen_, VTermPos{row - 1, column - 1}, &raw);
  ScreenCell cell;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
    append_utf8(cell.glyph, raw.chars[i]);
  }
  if (cell.glyph.empty()) cell.glyph.push_back(' ');
  const VTermState* state = vterm_obtain_state(terminal_);
  cell.foreground = pc_colour(state, raw.fg, true);
  cell.background = pc_colour(state, raw.bg, false);
  cell.blink = raw.attrs.blink != 0;
  cell.bold = raw.attrs.bold != 0;
  return cell;
}

std::string PtySession::row_text(int row) const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal_, &rows, &columns);
  std::string text;
  for (int column = 1; column <= columns; ++column) text += cell(row, column).glyph;
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

std::string PtySession::screen_text() const {
  int rows = 0;
  int columns = 0;
  vterm_get_size(terminal_, &rows, &columns);
  std::string text;
  for (int row = 1; row <= rows; ++row) text += row_text(row) + "\n";
  return text;
}

int PtySession::cursor_row() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.row + 1;
}

int PtySession::cursor_column() const {
  VTermPos position{};
  vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &position);
  return position.col + 1;
}

// Looks at the pen the next character would be drawn with, not at cells on the screen. Colours,
// bold, blink and reverse are checked; other attributes, such as underline, are not.
bool PtySession::pen_is_default() const {
  VTermState* state = vterm_obtain_state(terminal_);
  VTermValue value{};
  vterm_state_get_penattr(state, VTERM_ATTR_FOREGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_FG(&value.color)) return false;
  vterm_state_get_penattr(state, VTERM_ATTR_BACKGROUND, &value);
  if (!VTERM_COLOR_IS_DEFAULT_BG(&value.color)) return false;
  for (VTermAttr attribute : {VTERM_ATTR_BOLD, VTERM_ATTR_BLINK, VTERM_ATTR_REVERSE}) {
    vterm_state_get_penattr(state, attribute, &value);
    if (value.boolean) return false;
  }
  return true;
}

// On Linux the master reports the settings of the slave side, so this shows the modes the program
// has set. After `hang_up` the call fails and the result is all zeros.
termios PtySession::modes() const {
  termios modes{};
  ::tcgetattr(master_fd_, &modes);
  return modes;
}

// Nothing while the end has not been collected, and nothing when a signal ended the program;
// `exit_signal` answers in that case.
std::optional<int> PtySession::exit_code() const {
  if (!exit_ || exit_->signal != 0) return std::nullopt;
  return exit_->code;
}

std::optional<int> PtySession::exit_signal() const {
  if (!exit_ || exit_->signal == 0) return std::nullopt;
  return exit_->signal;
}

}  // namespace korvalto::e2e
