#include "support/fake_platform.h"

namespace korvalto::testing {

platform::Display::Start RecordingDisplay::open() {
  ++opens;
  calls.push_back("open");
  return start;
}

void RecordingDisplay::present(const platform::ScreenImage& image) {
  ++presents;
  calls.push_back("present");
  scrolled_lines += image.scrolled_lines;
  last_cursor = image.cursor;
  last_cells = *image.cells;
  last_cursor_row = image.cursor_row;
  last_cursor_column = image.cursor_column;
}

void RecordingDisplay::bell() {
  ++bells;
  calls.push_back("bell");
}

void RecordingDisplay::close() {
  ++closes;
  calls.push_back("close");
}

void ScriptedKeys::type(const std::string& bytes) {
  for (char c : bytes) script_.push_back({Status::byte, static_cast<std::uint8_t>(c)});
}

void ScriptedKeys::signal_here() {
  script_.push_back({Status::signal, 0});
}

void ScriptedKeys::silence() {
  script_.push_back({Status::timeout, 0});
}

platform::KeyInput::Input ScriptedKeys::read(std::optional<std::chrono::milliseconds> timeout) {
  while (!timeout && !script_.empty() && script_.front().status == Status::timeout) {
    script_.pop_front();
  }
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
