/*
 * Opens a file through the host layer and gathers its bytes, block by block, into one string.
 */
#include "long_view/whole_file.h"

#include <array>
#include <cstddef>
#include <memory>

namespace korvalto::long_view {

std::optional<std::string> whole_file(platform::HostFiles& host, const std::string& name) {
  std::unique_ptr<platform::ReadableFile> file;
  try {
    file = host.open_for_reading(name);
  } catch (const platform::HostError& failure) {
    // An existing empty file gives an empty string, not nothing; every other refusal goes on to
    // the caller.
    if (failure.answer() == platform::HostAnswer::file_not_found) return std::nullopt;
    throw;
  }
  std::string bytes;
  std::array<std::byte, 4096> block{};
  while (const std::size_t count = file->read(block)) {
    bytes.append(reinterpret_cast<const char*>(block.data()), count);
  }
  return bytes;
}

}  // namespace korvalto::long_view
