/*
 * Turns line feeds back into carriage returns for a counted run of bytes: with 3 queued, take()
 * passes the fourth through unchanged.
 */
#include "platform/linux/terminal/early_keys.h"

namespace korvalto::platform::linux_host {

void EarlyKeys::start(std::size_t queued, const termios& old_modes) {
  left_ = queued;
  line_feed_is_enter_ = (old_modes.c_iflag & ICRNL) != 0 && (old_modes.c_iflag & IGNCR) == 0;
}

std::uint8_t EarlyKeys::take(std::uint8_t byte) {
  if (left_ == 0) return byte;
  --left_;
  return line_feed_is_enter_ && byte == '\n' ? std::uint8_t{'\r'} : byte;
}

}  // namespace korvalto::platform::linux_host
