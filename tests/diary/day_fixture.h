#pragma once

#include <gtest/gtest.h>

#include <map>
#include <string>

#include "diary/diary.h"
#include "support/fake_platform.h"
#include "support/fake_speaker.h"
#include "support/memory_host_files.h"
#include "support/number_printing.h"

namespace korvalto::diary {

// A whole day on a virtual screen: scripted keys, a fixed date (7 March 2027), files in
// memory and no waiting.
class DayTest : public ::testing::Test {
 protected:
  static constexpr const char* today = "03-07-2027";
  static constexpr const char* yesterday = "03-06-2027";

  testing::RecordingDisplay display;
  testing::ScriptedKeys keys;
  testing::MemoryHostFiles files;
  testing::FixedClock clock;
  testing::FakeProcess process;
  testing::FakePrinter printer;
  testing::FakeSpeaker speaker;
  platform::Platform platform{display, keys, files, clock, process, printer, speaker};
  std::optional<Diary> diary;

  // The screen as it was last shown while the program waited for a key.
  std::vector<platform::Cell> screen_at_last_wait;

  void SetUp() override {
    display.start = {80, 25, 12, 1};
    keys.on_wait = [this] { screen_at_last_wait = display.last_cells; };
  }

  void configure(const std::string& text) { files.put("KORVALTO.CFG", text); }
  void history(const std::string& text) { files.put("KORVALTO.DAT", text); }

  // Every file of the directory with its bytes, to hold a whole directory to another.
  using Files = std::map<std::string, std::string>;
  Files all_files() const {
    Files all;
    for (const std::string& name : files.names()) all[name] = files.bytes(name).value();
    return all;
  }

  // Jane's configuration: clothes allowance 5, goal 150, colour.
  void configure_jane(const std::string& colour_flag = " 1 ") {
    configure("Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n" + colour_flag + "\r\nYou may change...\r\n");
  }

  int run() {
    diary.emplace(platform);
    return diary->run();
  }
  const RunState& state() const { return diary->state(); }

  // Row `row` of the last presented screen (or of `cells`), unknown cells as spaces.
  std::string row(int row) const { return row_of(display.last_cells, row); }
  std::string row_of(const std::vector<platform::Cell>& cells, int row) const {
    std::string text;
    for (int column = 1; column <= display.start.width; ++column) {
      const auto& cell =
          cells.at(static_cast<std::size_t>((row - 1) * display.start.width + column - 1));
      text += cell.known ? static_cast<char>(cell.code) : ' ';
    }
    return text;
  }
  std::uint8_t attribute(int row, int column) const {
    return display.last_cells
        .at(static_cast<std::size_t>((row - 1) * display.start.width + column - 1))
        .attribute;
  }
  // The text of `row` from `column` to `last_column`, without trailing spaces; the default
  // stops inside the main frame.
  std::string text_at(int row_number, int column, int last_column = 77) const {
    return text_of(row(row_number), column, last_column);
  }
  // The same, while the program waited for its last key.
  std::string text_at_last_wait(int row_number, int column, int last_column = 77) const {
    return text_of(row_of(screen_at_last_wait, row_number), column, last_column);
  }
  static std::string text_of(const std::string& row_text, int column, int last_column) {
    std::string text = row_text.substr(static_cast<std::size_t>(column - 1),
                                       static_cast<std::size_t>(last_column - column + 1));
    return text.substr(0, text.find_last_not_of(' ') + 1);
  }
};

}  // namespace korvalto::diary
