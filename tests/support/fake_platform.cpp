#include "support/fake_platform.h"

namespace korvalto::testing {

platform::Display::Start RecordingDisplay::open() {
  ++opens;
  return start;
}

void RecordingDisplay::present(const platform::ScreenImage& image) {
  ++presents;
  scrolled_lines += image.scrolled_lines;
  last_cursor = image.cursor;
}

void ScriptedKeys::type(const std::string& bytes) {
  for (char c : bytes) script_.push_back({Status::byte, static_cast<std::uint8_t>(c)});
}

void ScriptedKeys::signal_here() { script_.push_back({Status::signal, 0}); }

platform::KeyInput::Input ScriptedKeys::read(std::optional<std::chrono::milliseconds> timeout) {
  if (script_.empty()) return {timeout ? Status::timeout : Status::end, 0};
  Input next = script_.front();
  script_.pop_front();
  return next;
}

std::optional<std::string> FakeProcess::environment(const std::string& name) const {
  auto found = variables.find(name);
  if (found == variables.end()) return std::nullopt;
  return found->second;
}

platform::Signal FakeProcess::take_signal() {
  if (signals.empty()) return platform::Signal::none;
  platform::Signal next = signals.front();
  signals.pop_front();
  return next;
}

}  // namespace korvalto::testing
