/*
 * Reads a small file whole, opened here by name or already open, and folds a host error and an
 * excess of bytes into the same empty result.
 */
#include "files/small_file.h"

#include <array>
#include <memory>
#include <span>

namespace korvalto::files {

std::optional<std::string> bytes_up_to(platform::ReadableFile& file, std::size_t limit) {
  std::string bytes;
  std::array<std::byte, 512> block{};
  try {
    for (;;) {
      const std::size_t count = file.read(block);
      if (count == 0) return bytes;
      bytes.append(reinterpret_cast<const char*>(block.data()), count);
      // Tested after the append, so a file of exactly `limit` bytes still passes and a longer one
      // ends the loop at the first block that goes past it.
      if (bytes.size() > limit) return std::nullopt;
    }
  } catch (const platform::HostError&) {
    return std::nullopt;
  }
}

std::optional<std::string> small_file_bytes(platform::HostFiles& host, const std::string& name,
                                            std::size_t limit) {
  std::unique_ptr<platform::ReadableFile> file;
  try {
    file = host.open_for_reading(name);
  } catch (const platform::HostError&) {
    return std::nullopt;
  }
  return bytes_up_to(*file, limit);
}

}  // namespace korvalto::files
