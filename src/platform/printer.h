#pragma once

#include <exception>
#include <string_view>

namespace korvalto::platform {

// Thrown by the printer when it is not ready or refuses the job.
class PrinterError : public std::exception {
 public:
  const char* what() const noexcept override { return "printer not ready"; }
};

// The system's print spooler, fed by the printer echo: one job from the echo's start to its
// end. Text is code page 437; a line end is carriage return and line feed.
class Printer {
 public:
  virtual ~Printer() = default;

  // Starts a job; throws PrinterError when there is no spooler to take it.
  virtual void start_job() = 0;
  // Adds text to the job; throws PrinterError when the spooler has gone.
  virtual void print(std::string_view text) = 0;
  // Hands the job over; throws PrinterError when the spooler refuses it.
  virtual void end_job() = 0;
};

}  // namespace korvalto::platform
