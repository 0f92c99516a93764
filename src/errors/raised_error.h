#pragma once

#include <cstdint>
#include <exception>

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

// The codes the diary meets by name, where code reads better than a number.
namespace code {
inline constexpr std::uint16_t illegal_function_call = 5;
inline constexpr std::uint16_t overflow = 6;
inline constexpr std::uint16_t out_of_memory = 7;
inline constexpr std::uint16_t subscript_out_of_range = 9;
inline constexpr std::uint16_t division_by_zero = 11;
inline constexpr std::uint16_t type_mismatch = 13;
inline constexpr std::uint16_t out_of_string_space = 14;
inline constexpr std::uint16_t device_timeout = 24;
inline constexpr std::uint16_t bad_file_name_or_number = 52;
inline constexpr std::uint16_t file_not_found = 53;
inline constexpr std::uint16_t bad_file_mode = 54;
inline constexpr std::uint16_t file_already_open = 55;
inline constexpr std::uint16_t device_io_error = 57;
inline constexpr std::uint16_t file_already_exists = 58;
inline constexpr std::uint16_t disk_full = 61;
inline constexpr std::uint16_t input_past_end = 62;
inline constexpr std::uint16_t bad_file_name = 64;
inline constexpr std::uint16_t too_many_files = 67;
inline constexpr std::uint16_t permission_denied = 70;
inline constexpr std::uint16_t rename_across_disks = 74;
inline constexpr std::uint16_t path_file_access_error = 75;
inline constexpr std::uint16_t path_not_found = 76;
// Internal failures of the start-up layer: never trapped, reported without a location.
inline constexpr std::uint16_t first_start_up_failure = 38912;
inline constexpr std::uint16_t last_start_up_failure = 39167;
}  // namespace code

inline bool is_start_up_failure(std::uint16_t error_code) {
  return error_code >= code::first_start_up_failure && error_code <= code::last_start_up_failure;
}

}  // namespace korvalto::errors
