// A whole day's run of the diary in a pseudo-terminal of 80 x 25, as a user at a terminal has
// it: a scratch diary last weighed yesterday at 180, the screen read back through libvterm
// (which answers the diary's cursor position request as a terminal does), today's weight typed
// one key at a time, each key after the echo of the one before.
//
//   day_run PROGRAM WEIGHT [TRACE]
//
// WEIGHT 175 gives the lost-weight verdict, 180 the unchanged one, 185 the gained one and its
// tone (played by ALSA's file plugin into the scratch directory: no sound card is needed).
// Prints the run's CPU time (user and system, from wait4; the pauses sleep), the bytes it wrote
// to the terminal from its first byte to its last, and the bytes the independent encoder needs
// to paint the final screen once on a blank terminal. With TRACE (the path of strace), a second
// run under strace counts the writes to the terminal that follow each typed key: to the
// descriptor the day opens for its terminal, as strace records the open.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "paint_encoder.h"

namespace {

using korvalto::bench::PaintCell;
constexpr int rows = 25;
constexpr int columns = 80;

std::string date_text(int days_ago) {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  local.tm_mday -= days_ago;
  local.tm_hour = 12;  // clear of a change of summer time
  std::mktime(&local);
  char text[16];
  std::strftime(text, sizeof text, "%m-%d-%Y", &local);
  return text;
}

void write_file(const std::filesystem::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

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

// A colour of the screen as an index of the 16-colour palette, -1 for the default.
int palette_index(const VTermState* state, VTermColor colour, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&colour) : VTERM_COLOR_IS_DEFAULT_BG(&colour)) {
    return -1;
  }
  if (VTERM_COLOR_IS_INDEXED(&colour)) return colour.indexed.idx;
  for (int index = 0; index < 16; ++index) {
    VTermColor entry;
    vterm_state_get_palette_color(state, index, &entry);
    if (entry.rgb.red == colour.rgb.red && entry.rgb.green == colour.rgb.green &&
        entry.rgb.blue == colour.rgb.blue) {
      return index;
    }
  }
  return -1;
}

struct Outcome {
  double cpu_ms = 0;
  std::size_t terminal_bytes = 0;
  std::size_t paint_bytes = 0;
  int exit_code = -1;
};

class Session {
 public:
  explicit Session(const std::vector<std::string>& command, const std::string& directory) {
    terminal_ = vterm_new(rows, columns);
    vterm_set_utf8(terminal_, 1);
    vterm_output_set_callback(terminal_, &Session::reply, this);
    screen_ = vterm_obtain_screen(terminal_);
    vterm_screen_reset(screen_, 1);
    winsize size{rows, columns, 0, 0};
    pid_ = forkpty(&master_, nullptr, nullptr, &size);
    if (pid_ == 0) {
      if (chdir(directory.c_str()) != 0) _exit(127);
      setenv("TERM", "xterm", 1);
      setenv("LC_ALL", "C.UTF-8", 1);
      std::vector<char*> argv;
      for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
      argv.push_back(nullptr);
      execv(argv[0], argv.data());
      _exit(127);
    }
  }
  ~Session() { vterm_free(terminal_); }

  // Reads until `text` is on the screen or the program has ended.
  bool wait_for_text(const std::string& text) {
    while (screen_text().find(text) == std::string::npos) {
      if (!read_once(10000)) return false;
    }
    return true;
  }
  // Reads until at least one byte more than `count` has arrived.
  bool wait_for_bytes(std::size_t count) {
    while (output_.size() <= count) {
      if (!read_once(10000)) return false;
    }
    return true;
  }
  void type(char key) {
    if (write(master_, &key, 1) != 1) std::perror("write");
  }
  // Reads everything until the program has gone, then reaps it.
  Outcome finish() {
    while (read_once(10000)) {
    }
    int status = 0;
    rusage usage{};
    wait4(pid_, &status, 0, &usage);
    Outcome outcome;
    outcome.cpu_ms = static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1e3 +
                     static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e3;
    outcome.terminal_bytes = output_.size();
    outcome.paint_bytes = paint().size();
    outcome.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
  }
  std::size_t bytes() const { return output_.size(); }

 private:
  static void reply(const char* bytes, std::size_t length, void* self) {
    if (write(static_cast<Session*>(self)->master_, bytes, length) < 0) std::perror("reply");
  }

  bool read_once(int timeout_ms) {
    pollfd master{master_, POLLIN, 0};
    if (poll(&master, 1, timeout_ms) <= 0) return false;
    char bytes[4096];
    const ssize_t count = read(master_, bytes, sizeof bytes);
    if (count <= 0) return false;  // EIO: the program and its terminal are gone
    output_.append(bytes, static_cast<std::size_t>(count));
    vterm_input_write(terminal_, bytes, static_cast<std::size_t>(count));
    return true;
  }

  std::string screen_text() const {
    std::string text;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) text += cell(row, column).glyph;
      text += '\n';
    }
    return text;
  }

  PaintCell cell(int row, int column) const {
    VTermScreenCell raw{};
    vterm_screen_get_cell(screen_, VTermPos{row, column}, &raw);
    PaintCell cell;
    cell.glyph.clear();
    for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && raw.chars[i] != 0; ++i) {
      append_utf8(cell.glyph, raw.chars[i]);
    }
    if (cell.glyph.empty()) cell.glyph = " ";
    const VTermState* state = vterm_obtain_state(terminal_);
    cell.foreground = palette_index(state, raw.fg, true);
    cell.background = palette_index(state, raw.bg, false);
    cell.bold = raw.attrs.bold != 0;
    cell.blink = raw.attrs.blink != 0;
    return cell;
  }

  std::string paint() const {
    std::vector<PaintCell> cells;
    for (int row = 0; row < rows; ++row) {
      for (int column = 0; column < columns; ++column) cells.push_back(cell(row, column));
    }
    VTermPos cursor{};
    vterm_state_get_cursorpos(vterm_obtain_state(terminal_), &cursor);
    return korvalto::bench::paint_once(cells, columns, cursor.row + 1, cursor.col + 1);
  }

  VTerm* terminal_ = nullptr;
  VTermScreen* screen_ = nullptr;
  int master_ = -1;
  pid_t pid_ = -1;
  std::string output_;
};

std::filesystem::path scratch_diary() {
  char pattern[] = "/tmp/korvalto-day-XXXXXX";
  const std::filesystem::path directory = mkdtemp(pattern);
  write_file(directory / "KORVALTO.CFG", "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n");
  write_file(directory / "KORVALTO.DAT", date_text(1) + "\r\n 180 \r\n");
  write_file(directory / "KORVALT2.DAT", date_text(2) + "\r\n");
  std::string sound_config = "pcm.!default {\n type file\n slave.pcm { type null }\n file \"";
  sound_config += (directory / "tone.raw").string();
  sound_config += "\"\n format \"raw\"\n}\n";
  write_file(directory / "asound.conf", sound_config);
  setenv("ALSA_CONFIG_PATH", (directory / "asound.conf").c_str(), 1);
  return directory;
}

Outcome run_day(const std::vector<std::string>& command, const std::string& weight) {
  const std::filesystem::path directory = scratch_diary();
  Session session(command, directory.string());
  if (!session.wait_for_text("? ")) {
    std::fprintf(stderr, "the weigh-in prompt never came\n");
    std::exit(1);
  }
  for (const char key : weight + "\r") {
    const std::size_t before = session.bytes();
    session.type(key);
    if (key != '\r' && !session.wait_for_bytes(before)) {
      std::fprintf(stderr, "no echo of %c\n", key);
      std::exit(1);
    }
  }
  const Outcome outcome = session.finish();
  std::filesystem::remove_all(directory);
  return outcome;
}

// The descriptor that a line of strace's record opens the day's terminal on: the day opens a
// description of its own of the terminal, through /dev/tty or standard output's /proc entry.
std::optional<int> opened_terminal(const std::string& line) {
  if (line.rfind("openat(", 0) != 0) return std::nullopt;
  if (line.find("\"/dev/tty\"") == std::string::npos &&
      line.find("\"/proc/self/fd/1\"") == std::string::npos) {
    return std::nullopt;
  }
  const std::size_t result = line.rfind("= ");
  if (result == std::string::npos) return std::nullopt;
  const int descriptor = std::atoi(line.c_str() + result + 2);  // -1 for a refused open
  return descriptor >= 0 ? std::optional(descriptor) : std::nullopt;
}

// From strace's record of opens, closes, reads and writes: for each key read from the
// terminal, the number of writes to the terminal that follow before the next read (the
// Enter's, which starts the report, left out). The terminal is the descriptor the day opened
// for it, as long as it is open; standard output before such an open, where a day that opens
// none writes.
std::vector<int> writes_per_key(const std::string& record_path) {
  std::ifstream record(record_path);
  std::vector<int> counts;
  std::string line;
  int terminal = 1;
  bool after_key = false;
  while (std::getline(record, line)) {
    const std::size_t result = line.rfind("= ");
    const bool one_byte = result != std::string::npos && line.compare(result, 4, "= 1") == 0 &&
                          result + 3 == line.size();
    if (const std::optional<int> opened = opened_terminal(line)) {
      terminal = *opened;
    } else if (line.rfind("close(" + std::to_string(terminal) + ")", 0) == 0) {
      terminal = -1;
    } else if (line.rfind("read(0, \"", 0) == 0 && one_byte) {
      if (line.find("\\r") != std::string::npos) break;
      counts.push_back(0);
      after_key = true;
    } else if (after_key && line.rfind("write(" + std::to_string(terminal) + ",", 0) == 0) {
      ++counts.back();
    }
  }
  return counts;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s PROGRAM WEIGHT [STRACE]\n", argv[0]);
    return 2;
  }
  const std::string program = std::filesystem::absolute(argv[1]).string();
  const std::string weight = argv[2];
  const Outcome outcome = run_day({program}, weight);
  std::printf(
      "day weight %s exit %d cpu_ms %.2f terminal_bytes %zu paint_bytes %zu ratio %.3f\n",
      weight.c_str(), outcome.exit_code, outcome.cpu_ms, outcome.terminal_bytes,
      outcome.paint_bytes,
      static_cast<double>(outcome.terminal_bytes) / static_cast<double>(outcome.paint_bytes));
  if (argc > 3) {
    const std::string record = std::filesystem::temp_directory_path() / "korvalto-day-trace";
    run_day(
        {argv[3], "-o", record, "-e", "trace=openat,close,read,write", "-e", "signal=none", "-s",
         "16", program},
        weight);
    std::printf("day weight %s writes_per_key", weight.c_str());
    for (const int count : writes_per_key(record)) std::printf(" %d", count);
    std::printf("\n");
    std::filesystem::remove(record);
  }
  return outcome.exit_code == 0 ? 0 : 1;
}
