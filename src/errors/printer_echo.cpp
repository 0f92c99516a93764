/*
 * Gathers the console's text in line_ and prints it by the line or in long pieces. Switching on
 * starts a job and then hooks echo() into the console; switching off and finish() unhook it, print
 * what is left and end the job. A PrinterError turns the echo off and becomes error 24, except in
 * finish(), which returns the spooler's refusal instead.
 */
#include "errors/printer_echo.h"

#include "errors/raised_error.h"

namespace korvalto::errors {

PrinterEcho::PrinterEcho(ConsoleOutput& console, platform::Printer& printer)
    : console_(console), printer_(printer) {}

void PrinterEcho::switch_over() {
  try {
    if (on_) {
      console_.set_echo({});
      send_line();
      on_ = false;
      printer_.end_job();
      return;
    }
    printer_.start_job();
    on_ = true;
    line_.clear();
    console_.set_echo([this](std::string_view text) { echo(text); });
  } catch (const platform::PrinterError&) {
    on_ = false;
    console_.set_echo({});
    raise(code::device_timeout);
  }
}

void PrinterEcho::echo(std::string_view text) {
  if (!on_) return;  // the printer failed before: the echo is off
  line_ += text;
  // The limit is tested after the append, so a send can exceed it: 250 characters held and 20 more
  // go out as 270.
  if (line_.ends_with('\n') || line_.size() >= longest_send) {
    try {
      send_line();
    } catch (const platform::PrinterError&) {
      on_ = false;
      raise(code::device_timeout);
    }
  }
}

void PrinterEcho::send_line() {
  if (line_.empty()) return;
  const std::string line = std::move(line_);
  // Emptied before printing, so that a failed print leaves nothing to be sent again.
  line_.clear();
  printer_.print(line);
}

std::optional<std::string> PrinterEcho::finish() {
  if (!on_) return std::nullopt;
  on_ = false;
  console_.set_echo({});
  try {
    send_line();
  } catch (const platform::PrinterError&) {
    // The job's end tells whether the spooler refused it.
  }
  try {
    printer_.end_job();
  } catch (const platform::PrinterError& error) {
    if (!error.refusal().empty()) return error.refusal();
  }
  return std::nullopt;
}

}  // namespace korvalto::errors
