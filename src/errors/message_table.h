#pragma once

#include <cstdint>
#include <string_view>

namespace korvalto::errors {

// The message numbers of the pieces of reports, by name. An ordinary error's message is
// 4096 + its code; an internal failure's is its code.
namespace message {
inline constexpr std::uint32_t unprintable_error = 4351;
inline constexpr std::uint32_t redo_from_start = 32768;
inline constexpr std::uint32_t key_prompt = 32775;  // "Hit any key to return to system"
inline constexpr std::uint32_t in = 32776;
inline constexpr std::uint32_t of = 32777;
inline constexpr std::uint32_t line = 32778;
inline constexpr std::uint32_t module = 32779;
inline constexpr std::uint32_t at_address = 32780;
inline constexpr std::uint32_t break_pressed = 32781;            // "*Break*"
inline constexpr std::uint32_t no_room_for_environment = 39433;  // R6009
inline constexpr std::uint32_t run_time_error_prefix = 39679;
}  // namespace message

// The text of message `number`, or "Unprintable error" when the table has none.
std::string_view message_text(std::uint32_t number);
// The message of error `code`: ordinary errors (1 to 255) are message 4096 + code, higher
// codes are their own message number.
std::string_view error_message(std::uint16_t code);

}  // namespace korvalto::errors
