#include "platform/linux/terminal/linux_terminal.h"

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/code_page_437.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/process/signals.h"
#include "platform/linux/terminal/display_terminal.h"
#include "platform/linux/terminal/locale_codeset.h"
#include "platform/linux/terminal/terminal_guard.h"
#include "platform/terminal/cursor_report.h"
#include "platform/terminal/terminal_sequences.h"
#include "platform/terminal/terminal_type.h"

namespace korvalto::platform::linux_host {
namespace {

constexpr Display::Start screen_without_terminal{80, 25, 1, 1};
// How long the terminal may take to answer the cursor position request.
constexpr std::chrono::milliseconds cursor_report_wait{500};
// How long a run that a SIGTERM or SIGHUP ends still waits, in all, for a terminal that takes
// no output: well inside the second in which such a signal ends a run.
constexpr std::chrono::milliseconds ending_patience{250};

// With no one left to show them to, the rest is dropped.
void write_all(int fd, std::string_view bytes) {
  write_fully(fd, bytes.data(), bytes.size());
}

// Whether a screen would be drawn on a terminal rather than kept in memory.
bool draws_on_a_terminal() {
  return open_display_terminal().fd >= 0;
}

// Milliseconds left until `deadline`, for poll(); -1 (forever) without a deadline.
int poll_timeout(std::optional<std::chrono::steady_clock::time_point> deadline) {
  if (!deadline) return -1;
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
      *deadline - std::chrono::steady_clock::now());
  return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

// Whether standard input has a byte to read now, without waiting for one. A regular file or a
// device such as /dev/zero always has (or its end).
bool more_input_waits() {
  pollfd input{STDIN_FILENO, POLLIN, 0};
  return ::poll(&input, 1, 0) > 0 && (input.revents & POLLIN) != 0;
}

}  // namespace

LinuxTerminal::LinuxTerminal() = default;

bool LinuxTerminal::keys_from_terminal() const {
  if (!keys_from_terminal_) keys_from_terminal_ = is_terminal(STDIN_FILENO);
  return *keys_from_terminal_;
}

std::uint8_t LinuxTerminal::erase_byte() const {
  if (!erase_byte_) {
    erase_byte_ = 127;
    termios modes{};
    if (keys_from_terminal() && ::tcgetattr(STDIN_FILENO, &modes) == 0 &&
        modes.c_cc[VERASE] != _POSIX_VDISABLE) {
      erase_byte_ = modes.c_cc[VERASE];
    }
  }
  return *erase_byte_;
}

bool LinuxTerminal::utf8() const {
  if (!utf8_) utf8_ = locale_uses_utf8();
  return *utf8_;
}

LinuxTerminal::~LinuxTerminal() {
  close();
}

void LinuxTerminal::take_terminal() {
  if (taken_) return;
  taken_ = true;
  signals::take_over();
  display_ = open_display_terminal();
  raw_fd_ = display_.fd >= 0 ? display_.fd : keys_from_terminal() ? STDIN_FILENO : -1;
  if (raw_fd_ < 0 || ::tcgetattr(raw_fd_, &saved_modes_) != 0) {
    raw_fd_ = -1;
    return;
  }
  termios& raw = raw_modes_;
  raw = saved_modes_;
  ::cfmakeraw(&raw);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  signals::set_terminal(this);
  arm_terminal_guard(raw_fd_, saved_modes_,
                     display_.fd >= 0 ? terminal::sequences::restore_terminal : std::string_view{});
  // Until this switch the terminal works in the modes it had, so the keys typed before it (at
  // login, while the diary starts) went through its line discipline: they were echoed, its
  // erase, word-erase and kill keys (Del, Ctrl-W, Ctrl-U) edited the queued line, Ctrl-S and
  // Ctrl-Q were flow control, an end-of-file key left a byte 0, a carriage return became a
  // line feed, and Ctrl-C, Ctrl-\ and Ctrl-Z raised SIGINT, SIGQUIT and SIGTSTP. Before
  // signals::take_over() such a signal ends or stops a process that has changed neither the
  // terminal nor a file; from there on the guard, armed before the switch, puts the modes back
  // on any end, and a stop gives them back before it (give_back_for_stop). TCSANOW keeps the
  // queued keys.
  if (::tcsetattr(raw_fd_, TCSANOW, &raw) != 0 || !keys_from_terminal()) return;
  // The queue is measured after the switch, never before: a key typed in between is then
  // counted as early though it came in raw, which can only turn a Ctrl-J into Enter; measured
  // before, an Enter typed in between would stay a line feed and be lost as Ctrl-J.
  int queued = 0;
  if (::ioctl(STDIN_FILENO, FIONREAD, &queued) == 0 && queued > 0) {
    early_keys_.start(static_cast<std::size_t>(queued), saved_modes_);
  }
}

Display::Start LinuxTerminal::open() {
  if (opened_) return start_;
  if (const std::optional<std::string> refusal =
          terminal::terminal_type_refusal(std::getenv("TERM"))) {
    if (taken_ ? display_.fd >= 0 : draws_on_a_terminal()) {
      refused_ = true;
      throw DisplayRefused(*refusal);
    }
  }
  take_terminal();
  opened_ = true;
  start_ = find_start();
  renderer_.emplace(start_.width, start_.height, utf8(), start_.cursor_row);
  return start_;
}

Display::Start LinuxTerminal::find_start() {
  if (display_.fd < 0) return screen_without_terminal;
  Start start = screen_without_terminal;
  winsize size{};
  if (::ioctl(display_.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 1) {
    start.width = size.ws_col;
    start.height = size.ws_row;
  }
  // Without a reply the cursor is taken to stand on the bottom line, where a shell usually
  // leaves it; the text screen then scrolls once and prints above the old bottom line.
  start.cursor_row = start.height;
  start.cursor_column = 1;
  if (auto reply = query_cursor()) {
    if (auto position = terminal::take_cursor_report(*reply)) {
      start.cursor_row = std::clamp(position->row, 1, start.height);
      start.cursor_column = std::clamp(position->column, 1, start.width);
    }
    if (keys_from_terminal() && !reply->empty()) {
      // Keys typed while the reply was awaited: one arrival, as a read would have had them.
      typed_ahead_starts_arrival_ = typed_ahead_.empty();
      typed_ahead_ += *reply;
    }
  }
  return start;
}

// Asks the terminal itself (never a standard input that may be a pipe) for its cursor and
// returns every byte that came back until the reply was complete or the wait ran out.
std::optional<std::string> LinuxTerminal::query_cursor() {
  write_terminal(terminal::sequences::cursor_position_request);
  const auto deadline = std::chrono::steady_clock::now() + cursor_report_wait;
  std::string received;
  for (;;) {
    pollfd terminal{display_.fd, POLLIN, 0};
    const int ready = ::poll(&terminal, 1, poll_timeout(deadline));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (terminal.revents & POLLIN) == 0) break;
    char bytes[256];
    const ssize_t count = read_terminal(display_.fd, bytes, sizeof bytes);
    if (count <= 0) break;
    received.append(bytes, static_cast<std::size_t>(count));
    std::string probe = received;
    if (terminal::take_cursor_report(probe)) break;
  }
  return received;
}

void LinuxTerminal::present(const ScreenImage& image) {
  if (refused_) return;
  if (!opened_) open();
  // A resize or a continue noted meanwhile first repaints what was shown.
  signals::serve_terminal_signals();
  last_cells_ = *image.cells;
  last_image_ = image;
  last_image_.cells = &last_cells_;
  last_image_.scrolled_lines = 0;
  last_image_.cleared = false;
  presented_ = true;
  // While the shell has the terminal, what the run shows waits for the repaint.
  if (display_.fd < 0 || given_away_) return;
  write_terminal(renderer_->render(image));
}

void LinuxTerminal::window_changed() {
  if (!opened_ || display_.fd < 0 || given_away_) return;
  repaint();
}

void LinuxTerminal::give_back_for_stop() {
  // A terminal of which the run is not in the foreground is not the run's to give back.
  if (!taken_ || raw_fd_ < 0 || given_away_ || !in_foreground()) return;
  if (opened_ && display_.fd >= 0) write_terminal(renderer_->finish());
  ::tcsetattr(raw_fd_, TCSANOW, &saved_modes_);
  given_away_ = true;
}

void LinuxTerminal::continued() {
  if (!taken_ || raw_fd_ < 0 || !in_foreground()) return;
  if (given_away_) {
    ::tcsetattr(raw_fd_, TCSANOW, &raw_modes_);
    given_away_ = false;
  }
  // The shell may have written anything meanwhile: every cell again.
  if (opened_ && display_.fd >= 0) repaint();
}

bool LinuxTerminal::in_foreground() const {
  return ::tcgetpgrp(raw_fd_) == ::getpgrp();
}

// The screen as last presented, on the window at the size it has now.
void LinuxTerminal::repaint() {
  winsize size{};
  if (::ioctl(display_.fd, TIOCGWINSZ, &size) == 0 && size.ws_col > 0 && size.ws_row > 0) {
    renderer_->window_changed(size.ws_row, size.ws_col);
  } else {
    renderer_->window_changed(start_.height, start_.width);
  }
  if (presented_) write_terminal(renderer_->render(last_image_));
}

void LinuxTerminal::bell() {
  if (display_.fd >= 0 && !given_away_ && opened_) write_terminal(terminal::sequences::bell);
}

void LinuxTerminal::close() {
  if (!taken_) return;
  taken_ = false;
  signals::set_terminal(nullptr);
  // Given away for a stop and never taken back, the terminal is the shell's as it should be.
  if (opened_ && display_.fd >= 0 && !given_away_) write_terminal(renderer_->finish());
  if (opened_ && display_.fd < 0) write_all(STDOUT_FILENO, final_screen_text());
  if (raw_fd_ >= 0 && !given_away_) ::tcsetattr(raw_fd_, TCSANOW, &saved_modes_);
  disarm_terminal_guard();
  display_ = {};
  raw_fd_ = -1;
}

void LinuxTerminal::write_terminal(std::string_view bytes) {
  while (!bytes.empty()) {
    // A description that blocks cannot be waited on with a bound: once the run is ending it
    // is not written to any more, and a signal that cuts a write short leaves it there.
    if (display_.waits && signals::ending_noted()) return;
    const ssize_t written = ::write(display_.fd, bytes.data(), bytes.size());
    if (written > 0) {
      bytes.remove_prefix(static_cast<std::size_t>(written));
      continue;
    }
    if (written < 0 && errno == EINTR) continue;
    if (written == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) return;  // gone
    if (!wait_for_room()) return;
  }
}

bool LinuxTerminal::wait_for_room() {
  for (;;) {
    if (signals::ending_noted()) {
      if (!give_up_at_) give_up_at_ = std::chrono::steady_clock::now() + ending_patience;
      pollfd terminal{display_.fd, POLLOUT, 0};
      const int ready = ::poll(&terminal, 1, poll_timeout(give_up_at_));
      if (ready < 0 && errno == EINTR) continue;
      return ready > 0;
    }
    pollfd watched[2] = {{display_.fd, POLLOUT, 0}, {signals::wake_fd(), POLLIN, 0}};
    const int ready = ::poll(watched, 2, -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) return false;
    if (watched[0].revents != 0) return true;  // room, or a failure that the write tells
    // A signal was noted. It is taken at the next key wait or step hook, which look at what
    // is noted whether the wake descriptor shows it or not; here it only matters whether it
    // ends the run.
    signals::clear_wake();
  }
}

// The screen as plain text: one line per row, unknown cells as spaces, trailing blanks and
// trailing empty rows left out.
std::string LinuxTerminal::final_screen_text() const {
  std::vector<std::string> rows;
  for (int row = 0; row < start_.height && !last_cells_.empty(); ++row) {
    std::string line;
    std::size_t kept = 0;
    for (int column = 0; column < start_.width; ++column) {
      const Cell& cell = last_cells_[static_cast<std::size_t>(row * start_.width + column)];
      const std::uint8_t code = cell.known ? cell.code : 32;
      line += glyph_utf8(code);
      if (code != 32 && code != 0 && code != 255) kept = line.size();
    }
    line.resize(kept);
    rows.push_back(line);
  }
  while (!rows.empty() && rows.back().empty()) rows.pop_back();
  std::string text;
  for (const auto& line : rows) text += line + "\n";
  return text;
}

KeyInput::Input LinuxTerminal::read(std::optional<std::chrono::milliseconds> timeout) {
  take_terminal();
  if (!typed_ahead_.empty()) {
    const auto next = static_cast<std::uint8_t>(typed_ahead_.front());
    typed_ahead_.erase(0, 1);
    const bool starts_arrival = typed_ahead_starts_arrival_;
    typed_ahead_starts_arrival_ = false;
    return {Status::byte, next, starts_arrival};
  }
  std::optional<std::chrono::steady_clock::time_point> deadline;
  if (timeout) deadline = std::chrono::steady_clock::now() + *timeout;
  // A signal noted while the screen waited for the terminal may have left the wake descriptor
  // empty: what is noted counts all the same.
  signals::serve_terminal_signals();
  if (signals::signal_noted()) return {Status::signal, 0};
  for (;;) {
    pollfd watched[2] = {{STDIN_FILENO, POLLIN, 0}, {signals::wake_fd(), POLLIN, 0}};
    const int ready = ::poll(watched, 2, poll_timeout(deadline));
    if (ready < 0 && errno == EINTR) continue;  // the wake descriptor tells whether it mattered
    if (ready < 0) return {Status::end, 0};
    if (watched[1].revents & POLLIN) {
      // A resize or a stop is the terminal's own business; the wait goes on after it.
      signals::clear_wake();
      signals::serve_terminal_signals();
      if (signals::signal_noted()) return {Status::signal, 0};
      continue;
    }
    if (ready == 0) return {Status::timeout, 0};
    if ((watched[0].revents & POLLIN) == 0) return end_of_keys();  // hang-up, closed input
    // A standard input that is no terminal is read a byte at a time: the next command may read
    // on from it (a pipe it shares, a file whose offset it inherits), so no byte beyond the
    // key being decoded is taken, and nothing is left to set back however the run ends.
    char bytes[256];
    const ssize_t count =
        read_terminal(STDIN_FILENO, bytes, keys_from_terminal() ? sizeof bytes : 1);
    if (count < 0 && (errno == EINTR || errno == EAGAIN)) continue;
    if (count <= 0) return end_of_keys();
    if (!keys_from_terminal()) {
      // The bytes that waited together, as one read would have had them: a byte that was
      // already there when the one before was taken came with it.
      const bool starts_arrival = !input_continues_;
      input_continues_ = more_input_waits();
      return {Status::byte, static_cast<std::uint8_t>(bytes[0]), starts_arrival};
    }
    typed_ahead_.assign(bytes + 1, static_cast<std::size_t>(count - 1));
    typed_ahead_starts_arrival_ = false;
    return {Status::byte, static_cast<std::uint8_t>(bytes[0]), true};
  }
}

KeyInput::Input LinuxTerminal::end_of_keys() {
  // A terminal ends only by hanging up (its window closed, the connection gone): SIGHUP, which
  // this reader may see before the kernel's signal, or without it when the run is no session
  // leader. A standard input that is no terminal just ends.
  if (!keys_from_terminal()) return {Status::end, 0};
  signals::note_hang_up();
  return {Status::signal, 0};
}

ssize_t LinuxTerminal::read_terminal(int fd, char* bytes, std::size_t size) {
  const ssize_t count = ::read(fd, bytes, size);
  for (ssize_t i = 0; i < count; ++i) {
    bytes[i] = static_cast<char>(early_keys_.take(static_cast<std::uint8_t>(bytes[i])));
  }
  return count;
}

void LinuxTerminal::discard_pending() {
  typed_ahead_.clear();
  early_keys_.forget();
  if (keys_from_terminal()) ::tcflush(STDIN_FILENO, TCIFLUSH);
}

}  // namespace korvalto::platform::linux_host
