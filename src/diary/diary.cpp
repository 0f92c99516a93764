#include "diary/diary.h"


namespace korvalto::diary {

Diary::Diary(platform::Platform& platform)
    : platform_(platform),
      screen_(platform.display),
      output_(platform.process, screen_),
      printer_echo_(screen_, platform.printer),
      control_keys_(platform.keys, platform.process, screen_, output_),
      keyboard_(platform.keys, control_keys_, !platform.process.standard_input_is_console()),
      editor_(screen_, keyboard_),
      input_(screen_, editor_),
      channels_(platform.files),
      engine_({[this] { control_keys_.step_hook(); },
               [this] { return !channels_.any_output_open(); },
               [this](std::uint16_t code, errors::Stage stage, errors::FailingPoint point) {
                 fatal_report(code, stage, point);
               }}),
      frame_(screen_, engine_) {
  // Keys typed during a step are looked at by the next step hook, but only once the screen
  // (and so the terminal) is in use: before that nothing touches the terminal.
  control_keys_.set_key_poll([this] {
    if (screen_.is_open()) keyboard_.poll();
  });
  control_keys_.set_printer_echo([this] { printer_echo_.switch_over(); });
  program_ = {1, "day", {}};
  for (auto part : {&Diary::start_up, &Diary::weigh_in, &Diary::history_scan}) {
    auto steps = (this->*part)();
    program_.steps.insert(program_.steps.end(), std::make_move_iterator(steps.begin()),
                          std::make_move_iterator(steps.end()));
  }
  handler_ = {3, "error handler", error_handler()};
}

int Diary::run() {
  errors::Ending how = errors::Ending::diary;
  try {
    start_up_checks();
    engine_.run(program_);
  } catch (const errors::ProgramEnd& end) {
    how = end.how;
  }
  return end_of_program(how);
}

void Diary::start_up_checks() {
  // NO87 asked for arithmetic without the coprocessor; ours is the same either way, so its
  // value is only shown, before anything else and even on a run that ends at the gate.
  const auto no87 = platform_.process.environment("NO87");
  if (no87 && !no87->empty()) {
    const auto first = no87->find_first_not_of(' ');
    const std::string shown = first == std::string::npos ? "" : no87->substr(first);
    platform_.process.write_standard_output(shown + "\r\n");
  }
}

}  // namespace korvalto::diary
