/*
 * Fuzz bytes are cut into terminal settings and bursts by key_script, and BurstKeys plays the
 * bursts back one byte per read. A burst index and a position inside that burst hold its place
 * between calls. It keeps only a reference to the script, so the script must outlive it.
 */
#include "key_script.h"

#include <algorithm>
#include <array>
#include <utility>

namespace korvalto::fuzz {
namespace {

struct ScreenSize {
  int width;
  int height;
};

// The diary's screen, a few other terminals, and the smallest the text screen allows.
constexpr std::array<ScreenSize, 8> screen_sizes = {{
    {80, 25},
    {40, 25},
    {132, 43},
    {80, 2},
    {1, 2},
    {3, 3},
    {255, 255},
    {10, 5},
}};

}  // namespace

KeyScript key_script(std::span<const std::uint8_t> input) {
  auto header = [&input](std::size_t index) -> std::uint8_t {
    return index < input.size() ? input[index] : 0;
  };
  KeyScript script;
  const std::uint8_t flags = header(0);
  script.utf8 = (flags & 1) == 0;
  script.erase_byte = (flags & 2) != 0 ? 8 : 127;
  script.piped = (flags & 4) != 0;
  const ScreenSize size = screen_sizes[(flags >> 3) & 7];
  script.width = size.width;
  script.height = size.height;
  script.row = 1 + header(1) % size.height;
  script.column = 1 + header(2) % size.width;
  // The length byte is consumed in each round, so even a length of 0 moves on, giving an empty
  // burst that reads as a bare silence. With bytes 0, 30, 90, 5, 'a', 'b' the row is 1 + 30 % 25 =
  // 6, the column 1 + 90 % 80 = 11, and the burst is cut to "ab".
  for (std::size_t position = 3; position < input.size();) {
    const std::size_t length = input[position++];
    const std::size_t taken = std::min(length, input.size() - position);
    script.bursts.emplace_back(reinterpret_cast<const char*>(input.data() + position), taken);
    position += taken;
  }
  return script;
}

BurstKeys::BurstKeys(const KeyScript& script, std::function<void()> on_wait)
    : script_(script), on_wait_(std::move(on_wait)) {}

platform::KeyInput::Input BurstKeys::read(std::optional<std::chrono::milliseconds> timeout) {
  if (!timeout && on_wait_) on_wait_();
  for (;;) {
    if (burst_ >= script_.bursts.size()) return {timeout ? Status::timeout : Status::end, 0};
    const std::string& burst = script_.bursts[burst_];
    if (position_ < burst.size()) {
      // A burst is one arrival, as the bytes of one read of a terminal.
      const bool first = position_ == 0;
      return {Status::byte, static_cast<std::uint8_t>(burst[position_++]), first};
    }
    // The silence after the burst.
    ++burst_;
    position_ = 0;
    if (timeout) return {Status::timeout, 0};
  }
}

void BurstKeys::discard_pending() {
  // Leaves burst_ alone, so the next read still meets the silence after the dropped bytes.
  if (burst_ < script_.bursts.size()) position_ = script_.bursts[burst_].size();
}

}  // namespace korvalto::fuzz
