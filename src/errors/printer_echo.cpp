#include "errors/printer_echo.h"

#include "errors/raised_error.h"

namespace korvalto::errors {

PrinterEcho::PrinterEcho(console::TextScreen& screen, platform::Printer& printer)
    : screen_(screen), printer_(printer) {}

void PrinterEcho::switch_over() {
  try {
    if (on_) {
      on_ = false;
      screen_.set_echo(nullptr);
      printer_.end_job();
      return;
    }
    printer_.start_job();
    on_ = true;
    screen_.set_echo([this](std::string_view text) {
      if (!on_) return;  // the printer failed before: the echo is off
      try {
        printer_.print(text);
      } catch (const platform::PrinterError&) {
        on_ = false;
        raise(code::device_timeout);
      }
    });
  } catch (const platform::PrinterError&) {
    raise(code::device_timeout);
  }
}

void PrinterEcho::finish() noexcept {
  if (!on_) return;
  on_ = false;
  screen_.set_echo(nullptr);
  try {
    printer_.end_job();
  } catch (const platform::PrinterError&) {
  }
}

}  // namespace korvalto::errors
