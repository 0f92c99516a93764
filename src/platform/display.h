#pragma once

#include <cstdint>
#include <exception>
#include <string>
#include <utility>
#include <vector>

namespace korvalto::platform {

// One character cell of the text screen: a code page 437 character and its PC attribute byte.
// A cell that the run has not written or cleared is unknown: it still shows whatever stood on
// the terminal before the run, and nothing is sent for it.
struct Cell {
  std::uint8_t code = 0;
  std::uint8_t attribute = 0;
  bool known = false;

  friend bool operator==(const Cell&, const Cell&) = default;
};

// The visible cursor: hidden while the program prints, thin or block while the line editor waits.
enum class CursorShape { hidden, thin, block };

// What the display is asked to show: the whole model, plus how many times the text window
// (rows 1 to height - 1) scrolled up since the last presentation, so that the device can move
// its own rows the same way instead of repainting them, and whether it was cleared meanwhile,
// so that the device can keep what it showed before the run's first clear.
struct ScreenImage {
  int width = 0;
  int height = 0;
  const std::vector<Cell>* cells = nullptr;  // row-major, width * height
  int cursor_row = 1;                        // 1 to height
  int cursor_column = 1;                     // 1 to width + 1 (the pending wrap)
  CursorShape cursor = CursorShape::hidden;
  int scrolled_lines = 0;
  bool cleared = false;  // the whole screen was cleared since the last presentation

  const Cell& at(int row, int column) const {
    return (*cells)[static_cast<std::size_t>((row - 1) * width + (column - 1))];
  }
};

// Thrown by Display::open() when the screens cannot be drawn on the device at all (a terminal
// of no known type): `reason` says why, in a few words for the user.
class DisplayRefused : public std::exception {
 public:
  explicit DisplayRefused(std::string reason) : reason_(std::move(reason)) {}
  const char* what() const noexcept override { return reason_.c_str(); }
  const std::string& reason() const { return reason_; }

 private:
  std::string reason_;
};

// The device the text screen is drawn on. Nothing reaches the device before open(), which the
// text screen calls at its first operation; a run that makes no screen operation leaves the
// device untouched.
class Display {
 public:
  struct Start {
    int width = 80;
    int height = 25;
    int cursor_row = 1;  // where the operating system left the cursor, 1-based
    int cursor_column = 1;
  };

  virtual ~Display() = default;

  // Takes the device over and reports its size and cursor at the start of the run. Throws
  // DisplayRefused, having taken nothing over and sent nothing, when it cannot be drawn on.
  virtual Start open() = 0;
  // Brings the device up to date with `image`. Called when the program waits (for a key, a
  // pause, the end), so output is batched.
  virtual void present(const ScreenImage& image) = 0;
  // Sounds the console's bell once, after what has been presented.
  virtual void bell() = 0;
  // Gives the device back usable at the end of the run: the content stays, the cursor is shown
  // in its default shape, the modes and colours are the terminal's own again. Safe to call
  // when open() never ran, and more than once.
  virtual void close() = 0;
};

}  // namespace korvalto::platform
