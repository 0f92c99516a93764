/*
 * Gives the tests a display, a keyboard, a printer, a process and a clock that live in memory, so
 * a run can be scripted beforehand and examined afterwards. The display and the printer log what
 * they are given and can be told to refuse. The keyboard plays a queue of bytes, signals and
 * pauses; an entry may carry a signal into the process's own queue, from which the program then
 * takes it.
 */
#include "support/fake_platform.h"

namespace korvalto::testing {

platform::Display::Start RecordingDisplay::open() {
  ++opens;
  calls.push_back("open");
  if (refusal) throw platform::DisplayRefused(*refusal);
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
  arrive(bytes, false);
}

void ScriptedKeys::type_ahead(const std::string& bytes) {
  arrive(bytes, true);
}

void ScriptedKeys::arrive(const std::string& bytes, bool ahead) {
  bool first = true;
  for (char c : bytes) {
    // Only the first byte of a call is marked as starting an arrival: "ab" queues 'a' with true
    // and 'b' with false.
    script_.push_back({{Status::byte, static_cast<std::uint8_t>(c), first}, ahead});
    first = false;
  }
}

void ScriptedKeys::signal_here() {
  script_.push_back({{Status::signal, 0}});
}

void ScriptedKeys::signal_here(FakeProcess& process, platform::Signal signal) {
  script_.push_back({{Status::signal, 0}, false, &process, signal});
}

void ScriptedKeys::silence() {
  script_.push_back({{Status::timeout, 0}});
}

platform::KeyInput::Input ScriptedKeys::read(std::optional<std::chrono::milliseconds> timeout) {
  // Runs before the script is looked at, so keys typed by on_wait can still answer this very read.
  if (!timeout && on_wait) on_wait();
  while (!timeout && !script_.empty() && script_.front().input.status == Status::timeout) {
    script_.pop_front();
  }
  if (script_.empty()) return {timeout ? Status::timeout : Status::end, 0};
  const bool look_only = timeout && timeout->count() == 0;
  // The entry stays queued for a later read that does wait. Signals and pauses are never marked
  // ahead, so a look without waiting stops at them too.
  if (look_only && !script_.front().ahead) return {Status::timeout, 0};
  const Scripted next_entry = script_.front();
  script_.pop_front();
  if (next_entry.process != nullptr) next_entry.process->signals.push_back(next_entry.signal);
  const Input next = next_entry.input;
  return next;
}

void ScriptedKeys::discard_pending() {
  while (!script_.empty() && script_.front().ahead) script_.pop_front();
}

void FakePrinter::start_job() {
  if (!ready) throw platform::PrinterError();
  printing = true;
  current.clear();
}

void FakePrinter::print(std::string_view text) {
  if (!ready || !printing) throw platform::PrinterError();
  current += text;
  sends.emplace_back(text);
}

void FakePrinter::end_job() {
  // The job is closed and kept before either refusal is thrown, so jobs also holds the refused
  // ones.
  printing = false;
  jobs.push_back(current);
  if (!ready) throw platform::PrinterError();
  if (!refusal.empty()) throw platform::PrinterError(refusal);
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

std::optional<platform::LocalDateTime> FixedClock::local_time(std::chrono::sys_seconds instant) {
  const auto local = instant + utc_offset;
  // Rounds down, also before 1970: instant 0 with an offset of -3600 s is day -1, 82800 s into it,
  // where truncation would give day 0 and -3600 s.
  const auto day = std::chrono::floor<std::chrono::days>(local);
  const std::chrono::year_month_day local_date{day};
  return platform::LocalDateTime{{static_cast<int>(local_date.year()),
                                  static_cast<int>(static_cast<unsigned>(local_date.month())),
                                  static_cast<int>(static_cast<unsigned>(local_date.day()))},
                                 static_cast<int>((local - day).count())};
}

}  // namespace korvalto::testing
