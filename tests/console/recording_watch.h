#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/keyboard_watch.h"
#include "errors/raised_error.h"

namespace korvalto::testing {

// What the break termination does in a test: it leaves the input by this exception.
struct BreakTermination {};

// A keyboard watch that only records what the keyboard hands it.
class RecordingWatch : public console::KeyboardWatch {
 public:
  std::vector<console::ControlKey> noted;
  int services = 0;
  // Every call in order: "note", "service".
  std::vector<std::string> calls;
  // When not 0, service() raises this code once a control key has been noted, as the printer
  // echo does when the printer is not ready.
  std::uint16_t raises = 0;

  void note(console::ControlKey key) override {
    noted.push_back(key);
    calls.push_back("note");
  }
  void service() override {
    ++services;
    calls.push_back("service");
    if (raises != 0 && !noted.empty()) errors::raise(raises);
  }
  [[noreturn]] void break_now() override { throw BreakTermination{}; }
};

}  // namespace korvalto::testing
