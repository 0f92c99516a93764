/*
 * Turns input bytes into keys and queues them in order of arrival. One path waits for a key, the
 * other takes what has already arrived, and both drain the decoder through the same filter, which
 * sends break, pause and printer echo to the watch instead of the queue. Keys polled earlier are
 * handed out before anything new is read.
 */
#include "console/keyboard.h"

namespace korvalto::console {

using platform::Key;
using Status = platform::KeyInput::Status;

Keyboard::Keyboard(platform::KeyInput& input, KeyboardWatch& watch, bool piped)
    : input_(input), watch_(watch), piped_(piped) {}

// Made on first use, so the erase byte and UTF-8 setting are asked for then, not at construction.
platform::KeyDecoder& Keyboard::decoder() {
  if (!decoder_) decoder_.emplace(input_.erase_byte(), input_.utf8());
  return *decoder_;
}

Key Keyboard::next_key() {
  for (;;) {
    if (!keys_.empty()) {
      Key key = keys_.front();
      keys_.pop_front();
      return key;
    }
    bool in_sequence = decoder().pending();
    if (!in_sequence) watch_.service();
    // An unfinished sequence gets a bounded wait, so that time_out can settle bytes whose
    // continuation never comes.
    auto timeout =
        in_sequence ? std::optional(platform::KeyDecoder::sequence_timeout) : std::nullopt;
    platform::KeyInput::Input input = input_.read(timeout);
    switch (input.status) {
      case Status::byte:
        decoder().feed(input.byte);
        take_decoded(true);
        break;
      case Status::timeout:
        decoder().time_out();
        take_decoded(true);
        break;
      case Status::end:
        // What the input held last still counts; only then does its end act as a break.
        if (!in_sequence) watch_.break_now();
        decoder().time_out();
        take_decoded(true);
        break;
      case Status::signal:
        watch_.service();
        break;
    }
  }
}

void Keyboard::poll() {
  for (;;) {
    platform::KeyInput::Input input = input_.read(std::chrono::milliseconds{0});
    // A signal or the end of input also just stops the polling; no break is raised here.
    if (input.status != Status::byte) return;
    decoder().feed(input.byte);
    take_decoded(false);
  }
}

void Keyboard::take_decoded(bool editor_waiting) {
  while (std::optional<Key> key = decoder().take()) {
    switch (key->kind) {
      case Key::Kind::break_key:
        // Ctrl-C is also the editor's own break key, which acts at once.
        if (editor_waiting) watch_.break_now();
        watch_.note(ControlKey::break_key);
        continue;
      case Key::Kind::pause:
        watch_.note(ControlKey::pause);
        if (editor_waiting) watch_.service();
        continue;
      case Key::Kind::printer_echo:
        watch_.note(ControlKey::printer_echo);
        if (editor_waiting) watch_.service();
        continue;
      default:
        break;
    }
    if (piped_) {
      bool line_feed = key->kind == Key::Kind::line_feed;
      if (line_feed && after_carriage_return_) {
        after_carriage_return_ = false;
        continue;
      }
      // Set before a line feed is turned into enter, so enter, line feed, line feed gives two
      // enters: the first line feed is dropped and clears the flag, the second counts. As a
      // member, the flag also joins a pair split between two reads.
      after_carriage_return_ = key->kind == Key::Kind::enter;
      if (line_feed) key = Key{Key::Kind::enter};
    }
    keys_.push_back(*key);
  }
}

}  // namespace korvalto::console
