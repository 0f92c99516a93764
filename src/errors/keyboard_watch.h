#pragma once

#include <cstddef>
#include <deque>
#include <optional>

#include "errors/console_output.h"
#include "errors/printer_echo.h"
#include "errors/program_end.h"
#include "errors/standard_output.h"
#include "errors/step_hook.h"
#include "platform/process.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/key_reader.h"

namespace korvalto::errors {

// The keyboard watch: the control keys and the signals from outside, carried out at the step
// hook and while the line editor waits, so that nothing is ever half-written. It takes every
// key from the one key reader, and the control keys never reach the line editor:
//   Ctrl-C (or SIGINT): a break, carried out as the break termination ("*Break*").
//   Ctrl-S: a pause, held until a further key, which is swallowed (Ins is swallowed without
//           ending it; Ctrl-C ends it instead of breaking).
//   Ctrl-P: the printer echo switched over.
//   SIGTERM, SIGHUP: the run ends at once through the end of program, without the key prompt.
class KeyboardWatch : public StepHook {
 public:
  // Ctrl-P switches `printer_echo` over, which raises 24 when the printer is not ready.
  KeyboardWatch(platform::terminal::KeyReader& reader, platform::Process& process,
                ConsoleOutput& console, StandardOutput& output, PrinterEcho& printer_echo);

  // The step hook: looks at the keys typed since the last look, without waiting (only once the
  // terminal is in use), then carries out what is pending. A control key typed during a step
  // is noted; the keys typed before it are kept for the line editor, and the keys after a
  // Ctrl-S are left for the pause to take. It keeps at most `type_ahead_keys` for the editor,
  // as a PC keyboard's buffer held: what comes after them waits in the terminal until the
  // editor has taken some. A piped input (standard input no terminal) is never looked at here:
  // its keys, control keys too, are taken one by one as the editor and the pause wait for
  // them, and what no wait takes is left to the next command.
  void step_hook() override;

  static constexpr std::size_t type_ahead_keys = 15;

  // The line editor's next key. While it waits, a control key acts at once (Ctrl-C and the end
  // of the input are the break; Ctrl-S pauses, Ctrl-P switches the echo, which may raise) and a
  // signal is carried out when it arrives.
  platform::terminal::Key next_key();

  // The break termination: the keys typed so far at a terminal are dropped, "*Break*" is
  // printed at the cursor, and the run ends. Never returns.
  [[noreturn]] void break_now();

  // The key prompt's wait: drops the keys typed so far at a terminal, then returns at the next
  // key or at the end of the input, with the ending a SIGTERM or SIGHUP makes of the run
  // meanwhile, if one comes.
  std::optional<Ending> wait_for_any_key();

 private:
  // Carries out what is pending: the signals, the pause, the echo, the break.
  void service();
  void take_signals();
  // Notes a control key; false for every other key.
  bool note(const platform::terminal::Key& key);
  void hold_pause();

  platform::terminal::KeyReader& reader_;
  platform::Process& process_;
  ConsoleOutput& console_;
  StandardOutput& output_;
  PrinterEcho& printer_echo_;
  // Keys the step hook found before a control key: the line editor's, in order.
  std::deque<platform::terminal::Key> typed_ahead_;
  bool break_pending_ = false;
  bool pause_pending_ = false;
  bool echo_switch_pending_ = false;
};

}  // namespace korvalto::errors
