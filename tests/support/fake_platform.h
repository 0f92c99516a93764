#pragma once

#include <chrono>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace korvalto::testing {

// A display that only remembers what it was asked to show: the virtual screen of the tests is
// the text screen model itself.
class RecordingDisplay : public platform::Display {
 public:
  Start start;  // what open() reports
  // When set, open() refuses the display with this reason instead.
  std::optional<std::string> refusal;
  int opens = 0;
  int presents = 0;
  int bells = 0;
  int closes = 0;
  int scrolled_lines = 0;  // summed over every presentation
  platform::CursorShape last_cursor = platform::CursorShape::hidden;
  // The last presentation: its cells and cursor.
  std::vector<platform::Cell> last_cells;
  int last_cursor_row = 0;
  int last_cursor_column = 0;
  // Every call in order: "open", "present", "bell", "close".
  std::vector<std::string> calls;

  Start open() override;
  void present(const platform::ScreenImage& image) override;
  void bell() override;
  void close() override;
};

// Keys typed by the test, byte by byte; the input ends when the script runs out. Keys typed
// with type() arrive while the program waits for them: a look without waiting (a timeout of
// zero, as the step hook makes) finds only keys typed ahead with type_ahead(). The bytes of
// one call arrive together, as the bytes of one read of a terminal.
class ScriptedKeys : public platform::KeyInput {
 public:
  void type(const std::string& bytes);
  void type_ahead(const std::string& bytes);
  // A signal delivered when the script reaches this point; with a process, `signal` is then
  // sent to it, to be taken by the program.
  void signal_here();
  void signal_here(class FakeProcess& process, platform::Signal signal);
  // A pause in the typing, longer than any wait with a timeout: a read with a timeout that
  // reaches it times out; a read that waits for good goes on to the next byte.
  void silence();

  // Called at each read that waits for good: the program is then waiting for the user.
  std::function<void()> on_wait;

  Input read(std::optional<std::chrono::milliseconds> timeout) override;
  // Drops the keys typed ahead; the keys still to be typed come as scripted.
  void discard_pending() override;
  std::uint8_t erase_byte() const override { return 127; }
  bool utf8() const override { return true; }

 private:
  void arrive(const std::string& bytes, bool ahead);

  struct Scripted {
    Input input;
    bool ahead = false;
    FakeProcess* process = nullptr;
    platform::Signal signal = platform::Signal::none;
  };
  std::deque<Scripted> script_;
};

// A fixed date and pauses that only add up.
class FixedClock : public platform::Clock {
 public:
  platform::Date date{2027, 3, 7};
  // The user's time zone: this far east of UTC.
  std::chrono::seconds utc_offset{0};
  std::chrono::nanoseconds paused{0};
  // Called at each pause: what the user sees while it lasts.
  std::function<void()> on_pause;

  platform::Date today() override { return date; }
  std::optional<platform::LocalDateTime> local_time(std::chrono::sys_seconds instant) override;
  void pause(std::chrono::nanoseconds duration) override {
    paused += duration;
    if (on_pause) on_pause();
  }
};

// A printer that keeps every job it was given; `ready` false makes it refuse, as a printer
// that is not ready, and `refusal` makes its spooler refuse each job at its end, in those words.
class FakePrinter : public platform::Printer {
 public:
  bool ready = true;
  std::string refusal;
  std::vector<std::string> jobs;  // finished jobs
  std::string current;
  std::vector<std::string> sends;  // every text given to print(), of every job
  bool printing = false;

  void start_job() override;
  void print(std::string_view text) override;
  void end_job() override;
};

class FakeProcess : public platform::Process {
 public:
  std::map<std::string, std::string> variables;
  bool input_console = true;
  bool output_console = true;
  int output_columns = 80;
  bool utf8_locale = true;
  std::optional<std::string> directory = "/home/jane/diary";
  std::string standard_output;
  std::string standard_error;
  std::deque<platform::Signal> signals;

  std::optional<std::string> environment(const std::string& name) const override;
  bool standard_input_is_console() const override { return input_console; }
  bool standard_output_is_console() const override { return output_console; }
  int standard_output_columns() const override { return output_columns; }
  bool locale_uses_utf8() const override { return utf8_locale; }
  std::optional<std::string> current_directory() const override { return directory; }
  void write_standard_output(std::string_view bytes) override { standard_output += bytes; }
  void write_standard_error(std::string_view bytes) override { standard_error += bytes; }
  platform::Signal take_signal() override;
};

}  // namespace korvalto::testing
