#pragma once

#include <exception>
#include <string>
#include <string_view>
#include <utility>

namespace korvalto::platform {

// Thrown by the printer when it is not ready or refuses the job.
class PrinterError : public std::exception {
 public:
  // The printer is not ready: no spooler to take the job, or one that the printer stopped.
  PrinterError() = default;
  // The spooler ended by itself without taking the job; `refusal` says so in words that name
  // the spooler and how it ended ("the print spooler lp refused the printer echo's job (exit code
  // 3)").
  explicit PrinterError(std::string refusal) : refusal_(std::move(refusal)) {}

  const char* what() const noexcept override {
    return refusal_.empty() ? "printer not ready" : refusal_.c_str();
  }
  // Empty when the printer was not ready.
  const std::string& refusal() const { return refusal_; }

 private:
  std::string refusal_;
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
  // Hands the job over; throws PrinterError when the spooler is not ready, or refuses the
  // job (the error's refusal then says how).
  virtual void end_job() = 0;
};

}  // namespace korvalto::platform
