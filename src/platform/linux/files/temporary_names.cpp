#include "platform/linux/files/temporary_names.h"

#include <charconv>
#include <limits>

namespace korvalto::platform::linux_host {
namespace {

constexpr std::string_view marker = ".korvalto-";
constexpr std::string_view staged_ending = ".korvalto-staged";

// A run of decimal digits that fits in `Number`, and nothing else.
template <typename Number>
std::optional<Number> whole_number(std::string_view digits) {
  if (digits.empty() || digits.size() > std::numeric_limits<Number>::digits10) return {};
  Number value{};
  const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
  if (error != std::errc() || end != digits.data() + digits.size()) return {};
  return value;
}

// `target_name` with the dot that hides it before it, the start of both kinds of name. The
// names are appended to a string, not made as "." + std::string(...): at -O3 g++ 12 takes the
// insertion of a literal before a temporary string for an overlapping copy and warns
// (-Wrestrict, a false positive of that compiler).
std::string hidden(std::string_view target_name) {
  std::string name = ".";
  name += target_name;
  return name;
}

}  // namespace

std::string temporary_name(std::string_view target_name, pid_t process, unsigned count) {
  std::string name = hidden(target_name);
  name += marker;
  name += std::to_string(process);
  name += '-';
  name += std::to_string(count);
  return name;
}

std::optional<pid_t> temporary_owner(std::string_view name) {
  if (!name.starts_with('.')) return {};
  const std::size_t at_marker = name.rfind(marker);
  // The target's name between the leading dot and the marker is never empty.
  if (at_marker == std::string_view::npos || at_marker < 2) return {};
  const std::string_view numbers = name.substr(at_marker + marker.size());
  const std::size_t dash = numbers.find('-');
  if (dash == std::string_view::npos) return {};
  const std::optional<pid_t> process = whole_number<pid_t>(numbers.substr(0, dash));
  if (!process || *process <= 0 || !whole_number<unsigned>(numbers.substr(dash + 1))) return {};
  return process;
}

std::string staged_name(std::string_view target_name) {
  std::string name = hidden(target_name);
  name += staged_ending;
  return name;
}

std::optional<std::string> staged_target(std::string_view name) {
  // The target's name between the leading dot and the ending is never empty.
  if (name.size() <= staged_ending.size() + 1 || !name.starts_with('.') ||
      !name.ends_with(staged_ending)) {
    return {};
  }
  return std::string(name.substr(1, name.size() - 1 - staged_ending.size()));
}

}  // namespace korvalto::platform::linux_host
