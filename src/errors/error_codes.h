#pragma once

#include <cstdint>

namespace korvalto::errors {

// The error codes the diary meets by name, where code reads better than a number. Apart from
// the exception that carries them (raised_error.h), for the readers that may not raise: the
// korvalto command is built without exceptions, and its gate reads with the item scanner.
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

}  // namespace korvalto::errors
