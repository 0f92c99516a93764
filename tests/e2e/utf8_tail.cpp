#include "e2e/utf8_tail.h"

#include <cstdint>

namespace korvalto::e2e {
namespace {

bool is_continuation(std::uint8_t byte) {
  return (byte & 0xC0) == 0x80;
}

// The length of the character that `lead` begins; 0 for a byte that begins none.
std::size_t sequence_length(std::uint8_t lead) {
  if (lead >= 0xC2 && lead <= 0xDF) return 2;
  if (lead >= 0xE0 && lead <= 0xEF) return 3;
  if (lead >= 0xF0 && lead <= 0xF4) return 4;
  return 0;
}

}  // namespace

std::size_t incomplete_utf8_tail(std::string_view bytes) {
  // The lead byte of the last character stands at most three bytes from the end.
  for (std::size_t tail = 1; tail <= 3 && tail <= bytes.size(); ++tail) {
    const auto byte = static_cast<std::uint8_t>(bytes[bytes.size() - tail]);
    if (is_continuation(byte)) continue;
    return tail < sequence_length(byte) ? tail : 0;
  }
  return 0;
}

}  // namespace korvalto::e2e
