#pragma once

#include <cstdint>
#include <string_view>

namespace korvalto::errors {

// The text of message `number`, or "Unprintable error" when the table has none.
std::string_view message_text(std::uint32_t number);
// The message of error `code`: ordinary errors (1 to 255) are message 4096 + code, higher
// codes are their own message number.
std::string_view error_message(std::uint16_t code);

}  // namespace korvalto::errors
