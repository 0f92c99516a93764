#include "errors/printer_echo.h"

#include "errors/raised_error.h"

namespace korvalto::errors {

PrinterEcho::PrinterEcho(ConsoleOutput& console, platform::Printer& printer)
    : console_(console), printer_(printer) {}

void PrinterEcho::switch_over() {
  try {
    if (on_) {
      on_ = false;
      console_.set_echo({});
      printer_.end_job();
      return;
    }
    printer_.start_job();
    on_ = true;
    console_.set_echo([this](std::string_view text) {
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
  console_.set_echo({});
  try {
    printer_.end_job();
  } catch (const platform::PrinterError&) {
  }
}

}  // namespace korvalto::errors
