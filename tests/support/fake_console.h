#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "errors/console_output.h"

namespace korvalto::testing {

// The console as the errors layer sees it, remembering what it was given.
class FakeConsole : public errors::ConsoleOutput {
 public:
  std::string written;  // characters, and "\n" for each line end
  int presents = 0;
  bool open = true;
  std::function<void(std::string_view)> echo;

  void write_character(std::uint8_t code) override { written += static_cast<char>(code); }
  void line_end() override { written += '\n'; }
  void present() override { ++presents; }
  bool is_open() const override { return open; }
  void set_echo(std::function<void(std::string_view)> new_echo) override {
    echo = std::move(new_echo);
  }
};

}  // namespace korvalto::testing
