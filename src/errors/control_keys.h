#pragma once

#include <functional>

#include "console/keyboard_watch.h"
#include "console/text_screen.h"
#include "errors/standard_output.h"
#include "platform/clock.h"
#include "platform/key_input.h"
#include "platform/process.h"

namespace korvalto::errors {

// The keyboard watch: the control keys and the signals from outside, carried out at the step
// hook and while the line editor waits, so that nothing is ever half-written.
//   Ctrl-C (or SIGINT): a break, carried out as the break termination ("*Break*").
//   Ctrl-S: a pause, held until a further key, which is swallowed (Ins is swallowed without
//           ending it; Ctrl-C ends it instead of breaking).
//   Ctrl-P: the printer echo switched over.
//   SIGTERM, SIGHUP: the run ends at once through the end of program, without the key prompt.
class ControlKeys : public console::KeyboardWatch {
 public:
  ControlKeys(platform::KeyInput& keys, platform::Process& process, console::TextScreen& screen,
              StandardOutput& output);

  // Reads the keys typed since the last look without waiting, so that a control key typed
  // during a step is seen at the next step hook; set by whoever owns the key buffer.
  void set_key_poll(std::function<void()> poll) { poll_keys_ = std::move(poll); }
  // The printer echo, switched over by Ctrl-P; raises when the printer is not ready.
  void set_printer_echo(std::function<void()> switch_over) {
    switch_echo_ = std::move(switch_over);
  }

  void note(console::ControlKey key) override;
  void service() override;
  [[noreturn]] void break_now() override;

  // The step hook: services the control keys before a step.
  void step_hook() {
    if (poll_keys_) poll_keys_();
    service();
  }

 private:
  void take_signals();
  void hold_pause();

  platform::KeyInput& keys_;
  platform::Process& process_;
  console::TextScreen& screen_;
  StandardOutput& output_;
  std::function<void()> poll_keys_;
  std::function<void()> switch_echo_;
  bool break_pending_ = false;
  bool pause_pending_ = false;
  bool echo_switch_pending_ = false;
};

}  // namespace korvalto::errors
