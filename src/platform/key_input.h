#pragma once

#include <chrono>
#include <cstdint>
#include <optional>

namespace korvalto::platform {

// The raw bytes of the keyboard: the terminal in raw mode, or standard input when that is not a
// terminal. Decoding them into keys is the key decoder's job; the input says which bytes
// arrived together, since a terminal sends the bytes of one key in one write.
class KeyInput {
 public:
  enum class Status {
    byte,     // `byte` holds the next byte
    timeout,  // nothing arrived in time
    end,      // the input is closed for good (the end of a standard input that is no terminal)
    signal,   // a signal arrived while waiting, or the terminal hung up (SIGHUP); ask the
              // process which one
  };
  struct Input {
    Status status = Status::timeout;
    std::uint8_t byte = 0;
    // `byte` is the first of the bytes that arrived together (one read of a terminal; of an
    // input read a byte at a time, the bytes that waited together); the bytes after it, up to
    // the next one that starts an arrival, came with it.
    bool starts_arrival = false;
  };

  virtual ~KeyInput() = default;

  // Waits for the next byte, at most `timeout` (forever when empty). Of a standard input that
  // is no terminal, no byte is taken from the input before it is asked for here.
  virtual Input read(std::optional<std::chrono::milliseconds> timeout) = 0;
  // Drops every byte typed so far that has not been read.
  virtual void discard_pending() = 0;
  // The byte the terminal's erase key sends (127 on most terminals).
  virtual std::uint8_t erase_byte() const = 0;
  // Whether bytes above 127 arrive as UTF-8.
  virtual bool utf8() const = 0;
};

}  // namespace korvalto::platform
