#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/key_input.h"

namespace korvalto::fuzz {

// The keys of a fuzz input and the terminal they come from. The input is a header of three
// bytes, then bursts:
//   byte 0, bit 0: bytes above 127 are code page 437 characters rather than UTF-8;
//           bit 1: the erase key sends 8 rather than 127;
//           bit 2: standard input is piped rather than a terminal;
//           bits 3 to 5: the screen size, from a table (0 is 80 by 25).
//   bytes 1 and 2: the row and the column where the typing starts, modulo the screen's size.
//   then each burst: a length byte and that many bytes (fewer at the end of the input), sent
//           at once by the terminal; a silence longer than the wait for the rest of a key
//           sequence follows every burst.
// A missing header byte counts as 0.
struct KeyScript {
  bool utf8 = true;
  std::uint8_t erase_byte = 127;
  bool piped = false;
  int width = 80;
  int height = 25;
  int row = 1;
  int column = 1;
  std::vector<std::string> bursts;
};

KeyScript key_script(std::span<const std::uint8_t> input);

// The bursts of a script as the keyboard's bytes. A wait with a timeout that reaches the end
// of a burst times out there; a wait for good goes on with the next burst, and finds the end
// of the input after the last one.
class BurstKeys : public platform::KeyInput {
 public:
  // `on_wait` is called at each wait for good: the program is waiting for the user then.
  BurstKeys(const KeyScript& script, std::function<void()> on_wait);

  Input read(std::optional<std::chrono::milliseconds> timeout) override;
  // Drops the rest of the burst being read.
  void discard_pending() override;
  std::uint8_t erase_byte() const override { return script_.erase_byte; }
  bool utf8() const override { return script_.utf8; }

 private:
  const KeyScript& script_;
  std::function<void()> on_wait_;
  std::size_t burst_ = 0;
  std::size_t position_ = 0;
};

}  // namespace korvalto::fuzz
