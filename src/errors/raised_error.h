#pragma once

#include <cstdint>
#include <exception>

#include "errors/error_codes.h"

namespace korvalto::errors {

// A numbered error of the diary: 1 to 255 are ordinary errors that the error handler may take,
// higher codes are internal failures. Every operation either completes or raises one.
class RaisedError : public std::exception {
 public:
  explicit RaisedError(std::uint16_t code) : code_(code) {}
  std::uint16_t code() const { return code_; }
  const char* what() const noexcept override { return "diary error"; }

 private:
  std::uint16_t code_;
};

[[noreturn]] inline void raise(std::uint16_t code) {
  throw RaisedError(code);
}

inline bool is_start_up_failure(std::uint16_t error_code) {
  return error_code >= code::first_start_up_failure && error_code <= code::last_start_up_failure;
}

}  // namespace korvalto::errors
