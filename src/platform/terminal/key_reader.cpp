#include "platform/terminal/key_reader.h"

#include <chrono>

namespace korvalto::platform::terminal {

using Status = platform::KeyInput::Status;

KeyReader::KeyReader(platform::KeyInput& input, bool piped) : input_(input), piped_(piped) {}

KeyReader::KeyReader(platform::KeyInput& input, std::function<bool()> piped)
    : input_(input), ask_piped_(std::move(piped)) {}

bool KeyReader::piped() {
  if (!piped_) piped_ = ask_piped_();
  return *piped_;
}

KeyDecoder& KeyReader::decoder() {
  if (!decoder_) decoder_.emplace(input_.erase_byte(), input_.utf8());
  return *decoder_;
}

KeyReader::Event KeyReader::wait_for_key() {
  for (;;) {
    if (std::optional<Key> key = take_decoded()) return {Event::Kind::key, *key};
    // Inside a sequence the rest follows at once; a silence after it makes the Esc a key.
    const bool in_sequence = decoder().pending();
    const auto timeout = in_sequence ? std::optional(KeyDecoder::sequence_timeout) : std::nullopt;
    const platform::KeyInput::Input input = input_.read(timeout);
    switch (input.status) {
      case Status::byte:
        take_byte(input);
        break;
      case Status::timeout:
        decoder().time_out();
        break;
      case Status::end:
        if (!in_sequence) return {Event::Kind::end, {}};
        decoder().time_out();
        break;
      case Status::signal:
        return {Event::Kind::signal, {}};
    }
  }
}

std::optional<Key> KeyReader::ready_key() {
  if (piped()) return std::nullopt;
  for (;;) {
    if (std::optional<Key> key = take_decoded()) return key;
    const platform::KeyInput::Input input = input_.read(std::chrono::milliseconds{0});
    // Half a sequence stays held: the next wait finishes it or times it out.
    if (input.status != Status::byte) return std::nullopt;
    take_byte(input);
  }
}

void KeyReader::take_byte(const platform::KeyInput::Input& input) {
  // A terminal sends a key's bytes in one write, so an Esc followed by more of the same arrival
  // is one key (a sequence, or Alt with a key). A byte arriving later does not belong to a held
  // Esc, which is then the Esc key, unless it goes on to a sequence that a slow link split.
  if (input.starts_arrival && decoder().holds_lone_escape() &&
      !KeyDecoder::continues_escape(input.byte)) {
    decoder().time_out();
  }
  decoder().feed(input.byte);
}

void KeyReader::discard_pending() {
  if (piped()) return;
  input_.discard_pending();
  decoder_.reset();
  after_carriage_return_ = false;
}

std::optional<Key> KeyReader::take_decoded() {
  for (;;) {
    std::optional<Key> key = decoder().take();
    if (!key || !piped()) return key;
    const bool line_feed = key->kind == Key::Kind::line_feed;
    if (line_feed && after_carriage_return_) {
      after_carriage_return_ = false;
      continue;
    }
    after_carriage_return_ = key->kind == Key::Kind::enter;
    if (line_feed) key = Key{Key::Kind::enter};
    return key;
  }
}

}  // namespace korvalto::platform::terminal
