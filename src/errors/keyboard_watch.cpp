#include "errors/keyboard_watch.h"

#include "errors/message_table.h"

namespace korvalto::errors {

using platform::terminal::Key;
using platform::terminal::KeyReader;
using Kind = platform::terminal::Key::Kind;
using EventKind = KeyReader::Event::Kind;

KeyboardWatch::KeyboardWatch(KeyReader& reader, platform::Process& process, ConsoleOutput& console,
                             StandardOutput& output, PrinterEcho& printer_echo)
    : reader_(reader),
      process_(process),
      console_(console),
      output_(output),
      printer_echo_(printer_echo) {}

bool KeyboardWatch::note(const Key& key) {
  switch (key.kind) {
    case Kind::break_key:
      break_pending_ = true;
      return true;
    case Kind::pause:
      pause_pending_ = true;
      return true;
    case Kind::printer_echo:
      echo_switch_pending_ = !echo_switch_pending_;
      return true;
    default:
      return false;
  }
}

void KeyboardWatch::step_hook() {
  // Before the first screen operation nothing may touch the terminal.
  if (console_.is_open()) {
    while (!pause_pending_ && typed_ahead_.size() < type_ahead_keys) {
      const std::optional<Key> key = reader_.ready_key();
      if (!key) break;
      if (!note(*key)) typed_ahead_.push_back(*key);
    }
  }
  service();
}

Key KeyboardWatch::next_key() {
  for (;;) {
    if (!typed_ahead_.empty()) {
      const Key key = typed_ahead_.front();
      typed_ahead_.pop_front();
      return key;
    }
    service();
    const KeyReader::Event event = reader_.wait_for_key();
    switch (event.kind) {
      case EventKind::signal:
        break;  // carried out by the service above, on the next pass
      case EventKind::end:
        // The keyboard is gone for good: nothing more can be typed.
        break_now();
      case EventKind::key:
        // Ctrl-C is also the line editor's own break key, which acts at once.
        if (event.key.kind == Kind::break_key) break_now();
        if (!note(event.key)) return event.key;
        break;
    }
  }
}

void KeyboardWatch::service() {
  take_signals();
  if (pause_pending_) {
    pause_pending_ = false;
    hold_pause();
  }
  if (echo_switch_pending_) {
    echo_switch_pending_ = false;
    printer_echo_.switch_over();
  }
  if (break_pending_) {
    break_pending_ = false;
    break_now();
  }
}

void KeyboardWatch::take_signals() {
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

void KeyboardWatch::hold_pause() {
  console_.present();  // what was printed before the pause stays in view during it
  for (;;) {
    const KeyReader::Event event = reader_.wait_for_key();
    switch (event.kind) {
      case EventKind::end:
        return;
      case EventKind::signal:
        switch (process_.take_signal()) {
          case platform::Signal::terminate:
            end_program(Ending::terminated);
          case platform::Signal::hang_up:
            end_program(Ending::hung_up);
          case platform::Signal::interrupt:
            return;  // a break during a pause ends the pause instead
          case platform::Signal::none:
            break;
        }
        break;
      case EventKind::key:
        // Ins does not end the pause; every other key does, Ctrl-C included, and is swallowed.
        if (event.key.kind != Kind::insert) return;
        break;
    }
  }
}

void KeyboardWatch::break_now() {
  typed_ahead_.clear();
  reader_.discard_pending();
  output_.write(message_text(message::break_pressed));
  end_program(Ending::break_key);
}

std::optional<Ending> KeyboardWatch::wait_for_any_key() {
  typed_ahead_.clear();
  reader_.discard_pending();
  for (;;) {
    const KeyReader::Event event = reader_.wait_for_key();
    if (event.kind != EventKind::signal) return std::nullopt;
    switch (process_.take_signal()) {
      case platform::Signal::terminate:
        return Ending::terminated;
      case platform::Signal::hang_up:
        return Ending::hung_up;  // nothing waits on a lost terminal
      default:
        break;
    }
  }
}

}  // namespace korvalto::errors
