#include "diary/diary.h"

#include "files/terminal_safe_text.h"

namespace korvalto::diary {

Diary::Diary(platform::Platform& platform, Start start)
    : platform_(platform),
      start_(start),
      tone_player_(platform.speaker),
      screen_(platform.display, tone_player_, smallest_screen),
      output_(platform.process, screen_),
      printer_echo_(screen_, platform.printer),
      key_reader_(platform.keys,
                  [&process = platform.process] { return !process.standard_input_is_console(); }),
      keyboard_(key_reader_, platform.process, screen_, output_, printer_echo_),
      editor_(screen_, keyboard_),
      input_(screen_, editor_),
      channel_(platform.files),
      file_management_(platform.files, channel_),
      engine_({[this] { keyboard_.step_hook(); }, [this] { return !channel_.output_open(); },
               [this](std::uint16_t code, errors::Stage stage, errors::FailingPoint point) {
                 fatal_report(code, stage, point);
               }}),
      frame_(screen_, engine_),
      program_(errors::routine::day, "day", errors::Routine::PartByPart{}, day()),
      handler_(errors::routine::handler, "error handler", errors::Routine::PartByPart{},
               {[this] { return error_handler(); }}) {
  // The control keys stay live while a tone or the beep waits for a sounding tone.
  tone_player_.set_wait_service(keyboard_);
}

std::vector<errors::Routine::Part> Diary::day() {
  std::vector<errors::Routine::Part> parts;
  for (auto part : {&Diary::start_up, &Diary::weigh_in, &Diary::history_scan, &Diary::report,
                    &Diary::verdict, &Diary::write_back}) {
    parts.emplace_back([this, part] { return (this->*part)(); });
  }
  return parts;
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
  // value is only shown, before anything else and even on a run that ends at the gate. It is
  // outside text, shown as every name is, so that none of its bytes reaches the terminal as a
  // control.
  const auto no87 = platform_.process.environment("NO87");
  if (no87 && !no87->empty()) {
    const auto first = no87->find_first_not_of(' ');
    const std::string value = first == std::string::npos ? "" : no87->substr(first);
    platform_.process.write_standard_output(
        files::shown_as_glyphs(value, platform_.process.locale_uses_utf8()) + "\r\n");
  }
}

void Diary::end_the_day() {
  engine_.clear_last_error_code();
  engine_.end_run();
}

}  // namespace korvalto::diary
