// The line editor on a virtual screen, typed at by arbitrary key bytes in bursts
// (key_script.h) until the keys run out, which is the break. The control keys act as in a run
// (Ctrl-S pauses, Ctrl-P switches the printer echo). Each line taken is at most 255
// characters the line can hold and, when the screen has not scrolled under it, stands on the
// screen where it was typed; the cursor never leaves the screen.
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "console/line_editor.h"
#include "console/text_screen.h"
#include "errors/keyboard_watch.h"
#include "errors/printer_echo.h"
#include "errors/program_end.h"
#include "errors/standard_output.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "key_script.h"
#include "platform/display.h"
#include "platform/printer.h"
#include "platform/process.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"

namespace korvalto::fuzz {
namespace {

void check_cursor(int row, int column, int width, int height) {
  check(row >= 1 && row <= height, "the cursor row is on the screen");
  check(column >= 1 && column <= width + 1, "the cursor column is on the screen or its wrap");
}

// A display of the script's size that checks every image it is shown.
class CheckingDisplay : public platform::Display {
 public:
  explicit CheckingDisplay(const KeyScript& script) : script_(script) {}

  Start open() override { return {script_.width, script_.height, script_.row, script_.column}; }
  void present(const platform::ScreenImage& image) override {
    check(image.width == script_.width && image.height == script_.height,
          "the screen keeps its size");
    check(image.cells->size() == static_cast<std::size_t>(image.width * image.height),
          "the screen has a cell for every row and column");
    check_cursor(image.cursor_row, image.cursor_column, image.width, image.height);
  }
  void bell() override {}
  void close() override {}

 private:
  const KeyScript& script_;
};

// No signals; standard output redirected, so "*Break*" does not land on the screen.
class QuietProcess : public platform::Process {
 public:
  std::optional<std::string> environment(const std::string&) const override { return std::nullopt; }
  bool standard_input_is_console() const override { return true; }
  bool standard_output_is_console() const override { return false; }
  int standard_output_columns() const override { return 80; }
  bool locale_uses_utf8() const override { return true; }
  std::optional<std::string> current_directory() const override { return std::nullopt; }
  void write_standard_output(std::string_view) override {}
  void write_standard_error(std::string_view) override {}
  platform::Signal take_signal() override { return platform::Signal::none; }
};

// A spooler that takes every job, and the echo's text only inside one.
class CheckingPrinter : public platform::Printer {
 public:
  void start_job() override {
    check(!printing_, "a job starts only when none is open");
    printing_ = true;
  }
  void print(std::string_view) override { check(printing_, "the echo prints only inside a job"); }
  void end_job() override {
    check(printing_, "only an open job ends");
    printing_ = false;
  }

 private:
  bool printing_ = false;
};

void run(const KeyScript& script) {
  CheckingDisplay display(script);
  console::TextScreen screen(display);
  BurstKeys keys(script, [&] {
    check_cursor(screen.cursor_row(), screen.cursor_column(), screen.width(), screen.height());
  });
  QuietProcess process;
  platform::terminal::KeyReader reader(keys, script.piped);
  errors::StandardOutput output(process, screen);
  CheckingPrinter printer;
  errors::PrinterEcho printer_echo(screen, printer);
  errors::KeyboardWatch watch(reader, process, screen, output, printer_echo);
  console::LineEditor editor(screen, watch);

  screen.place_cursor(script.row, script.column);
  try {
    for (;;) {
      // Never in the pending wrap here, so the line's first cell is the cursor's.
      const int start_row = screen.cursor_row();
      const int start_column = screen.cursor_column();
      const int scrolls = screen.scroll_count();
      const std::string line = editor.read_line();
      check(line.size() <= console::LineEditor::longest_line,
            "a line holds at most 255 characters");
      for (const char c : line) {
        check(platform::terminal::is_line_character(static_cast<std::uint8_t>(c)),
              "a line holds only characters the line can hold");
      }
      if (scrolls == screen.scroll_count()) {
        for (std::size_t index = 0; index < line.size(); ++index) {
          const std::size_t cell = static_cast<std::size_t>(start_column - 1) + index;
          const int row =
              start_row + static_cast<int>(cell / static_cast<std::size_t>(screen.width()));
          const int column = static_cast<int>(cell % static_cast<std::size_t>(screen.width())) + 1;
          check(row <= screen.height(), "a line that did not scroll fits on the screen");
          check(screen.cell(row, column).code == static_cast<std::uint8_t>(line[index]),
                "the line stands on the screen where it was typed");
        }
      }
      screen.line_end();
    }
  } catch (const errors::ProgramEnd& end) {
    check(end.how == errors::Ending::break_key, "the keys run out in the break");
  }
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  korvalto::fuzz::run(korvalto::fuzz::key_script(std::span(data, size)));
  return 0;
}
