#include "errors/control_keys.h"

#include <chrono>

#include "errors/message_table.h"
#include "errors/program_end.h"
#include "errors/raised_error.h"

namespace korvalto::errors {
namespace {

using namespace std::chrono_literals;

// The bytes of one key arrive together; what follows within this time belongs to it.
constexpr auto key_tail = 30ms;
constexpr std::uint8_t escape = 27;
constexpr std::uint8_t ctrl_c = 3;

// How many continuation bytes follow `lead` in UTF-8 (0 for a byte that starts nothing).
int utf8_continuation_bytes(std::uint8_t lead) {
  if (lead >= 0xF0 && lead <= 0xF4) return 3;
  if (lead >= 0xE0) return lead <= 0xEF ? 2 : 0;
  if (lead >= 0xC2) return 1;
  return 0;
}

}  // namespace

ControlKeys::ControlKeys(platform::KeyInput& keys, platform::Process& process,
                         console::TextScreen& screen, StandardOutput& output)
    : keys_(keys), process_(process), screen_(screen), output_(output) {}

void ControlKeys::note(console::ControlKey key) {
  switch (key) {
    case console::ControlKey::break_key:
      break_pending_ = true;
      break;
    case console::ControlKey::pause:
      pause_pending_ = true;
      break;
    case console::ControlKey::printer_echo:
      echo_switch_pending_ = !echo_switch_pending_;
      break;
  }
}

void ControlKeys::service() {
  take_signals();
  if (pause_pending_) {
    pause_pending_ = false;
    hold_pause();
  }
  if (echo_switch_pending_) {
    echo_switch_pending_ = false;
    if (switch_echo_) switch_echo_();
  }
  if (break_pending_) {
    break_pending_ = false;
    break_now();
  }
}

void ControlKeys::take_signals() {
  for (;;) {
    switch (process_.take_signal()) {
      case platform::Signal::none:
        return;
      case platform::Signal::interrupt:
        break_pending_ = true;
        break;
      case platform::Signal::terminate:
        end_program(Ending::terminated);
      case platform::Signal::hang_up:
        end_program(Ending::hung_up);
    }
  }
}

void ControlKeys::hold_pause() {
  screen_.present();  // what was printed before the pause stays in view during it
  for (;;) {
    const auto input = keys_.read(std::nullopt);
    if (input.status == platform::KeyInput::Status::end) return;
    if (input.status == platform::KeyInput::Status::signal) {
      const platform::Signal signal = process_.take_signal();
      if (signal == platform::Signal::terminate) end_program(Ending::terminated);
      if (signal == platform::Signal::hang_up) end_program(Ending::hung_up);
      if (signal == platform::Signal::interrupt) return;  // a break during a pause ends it
      continue;
    }
    if (input.status != platform::KeyInput::Status::byte) continue;
    if (input.byte == ctrl_c) return;
    // The rest of the key's bytes are swallowed with it: the continuation bytes of a UTF-8
    // character, the tail of an escape sequence. Ins (ESC [ 2 ~) does not end the pause.
    std::string tail;
    const int continuation_bytes = keys_.utf8() ? utf8_continuation_bytes(input.byte) : 0;
    for (int continuation = continuation_bytes; continuation > 0; --continuation) {
      if (keys_.read(key_tail).status != platform::KeyInput::Status::byte) break;
    }
    while (input.byte == escape) {
      const auto next = keys_.read(key_tail);
      if (next.status != platform::KeyInput::Status::byte) break;
      tail += static_cast<char>(next.byte);
      if (next.byte >= 0x40 && next.byte <= 0x7E && tail.size() > 1) break;
    }
    if (tail == "[2~") continue;
    return;
  }
}

void ControlKeys::break_now() {
  keys_.discard_pending();
  output_.write(message_text(code::break_pressed));
  end_program(Ending::break_key);
}

}  // namespace korvalto::errors
