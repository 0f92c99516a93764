#pragma once

#include <deque>
#include <functional>
#include <optional>

#include "platform/key_input.h"
#include "platform/terminal/key_decoder.h"

namespace korvalto::platform::terminal {

// The one place where the keyboard's bytes are read and decoded into keys: the line editor,
// the pause and the step hook's look at the keys all take their keys from here, so a key that
// sends several bytes is always taken whole.
//
// The Esc key is told from the start of a sequence by arrival: an Esc and the bytes that
// arrive with it are one key (a sequence, or Alt with a key); an Esc whose next byte arrives
// later is the Esc key, unless that byte is "[" or "O" and comes within the decoder's timeout
// (a sequence split on the way); an Esc followed by nothing within the timeout is the Esc key.
class KeyReader {
 public:
  struct Event {
    enum class Kind {
      key,     // `key` holds the next key
      signal,  // a signal arrived while waiting; the process has it
      end,     // the input is closed for good
    };
    Kind kind = Kind::end;
    Key key;
  };

  // `piped`: standard input is not a terminal; its bytes are the keys, and a carriage return,
  // a line feed or the pair of them is one Enter. They are a script for the key waits: read
  // only by wait_for_key(), as far as the key it returns, never looked at ahead nor dropped, so
  // that what the run does not wait for is left to the command after it.
  KeyReader(platform::KeyInput& input, bool piped);
  // The same, asking `piped` at the first key, so that a run that reads none never looks.
  KeyReader(platform::KeyInput& input, std::function<bool()> piped);

  // Waits for the next key as long as it takes; a signal and the end of the input end the
  // wait too (what the input held before its end comes first).
  Event wait_for_key();
  // The next key typed so far, without waiting; nothing when no whole key has arrived, and
  // nothing ever from a piped input.
  std::optional<Key> ready_key();
  // Drops every key typed so far and not yet taken, half-decoded bytes included; nothing of a
  // piped input.
  void discard_pending();

 private:
  // The next decoded key, with a piped input's line ends made Enter.
  std::optional<Key> take_decoded();
  // Hands a byte to the decoder, a held Esc first made the Esc key when the byte arrived apart.
  void take_byte(const platform::KeyInput::Input& input);
  // Made at the first key, so that a run ending at the gate never asks the terminal.
  KeyDecoder& decoder();

  bool piped();

  platform::KeyInput& input_;
  std::function<bool()> ask_piped_;
  std::optional<bool> piped_;
  std::optional<KeyDecoder> decoder_;
  bool after_carriage_return_ = false;
};

}  // namespace korvalto::platform::terminal
