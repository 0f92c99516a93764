// The diary keeps everything in its directory: the one KORVALTO_DIR names, or the current one.
// Its arguments are read first, all of them, as GNU tools read theirs, and touch nothing: a
// bad option, or two options that choose different runs, are refused; --help and --version
// answer and end; every other run enters the diary's directory first, and is refused there
// where it cannot be entered; --trend and --csv read the diary and print its long view;
// --again starts the day with today's weigh-in undone; --import FILE opens FILE where the
// start was made, before the diary's directory is entered, and brings its weigh-ins into the
// journal; and any other argument is ignored, so that a run with words on its command line is
// the diary itself.
#include <unistd.h>

#include <cstring>
#include <new>
#include <optional>
#include <span>
#include <utility>

#include "diary/command_line.h"
#include "diary/diary.h"
#include "diary/journal_import.h"
#include "errors/message_table.h"
#include "long_view/diary_directory.h"
#include "long_view/long_view.h"
#include "platform/linux/descriptors.h"
#include "platform/linux/files/linux_host_files.h"
#include "platform/linux/process/command_options_reader.h"
#include "platform/linux/process/diary_directory.h"
#include "platform/linux/process/linux_clock.h"
#include "platform/linux/process/linux_printer.h"
#include "platform/linux/process/linux_process.h"
#include "platform/linux/sound/linux_speaker.h"
#include "platform/linux/terminal/linux_terminal.h"

namespace {

// The start-up layer could not set the run up: its report, and exit code 255.
int start_up_failure(korvalto::platform::Process& process) {
  using namespace korvalto::errors;
  process.write_standard_output(std::string(message_text(message::run_time_error_prefix)) +
                                std::string(message_text(message::no_room_for_environment)) +
                                "\r\n");
  return 255;
}

// Writes the whole text to `fd`; false when it could not (a full disk, a closed output).
bool write_text(int fd, const std::string& text) {
  using namespace korvalto::platform::linux_host;
  return write_fully(fd, text.data(), text.size()) == WriteStatus::complete;
}

// A run without a screen ends by writing what it says (the long view, the import): standard
// error first, then standard output, whose failure fails the run.
template <typename Output>
int printed(const Output& output) {
  write_text(STDERR_FILENO, output.standard_error);
  return write_text(STDOUT_FILENO, output.standard_output) ? output.exit_code : 1;
}

}  // namespace

int main(int argc, char** argv) {
  using namespace korvalto::platform;
  using korvalto::diary::Request;
  const std::span<char* const> arguments(argv + (argc > 0 ? 1 : 0), argv + argc);
  const korvalto::diary::CommandLine command_line = korvalto::diary::read_command_line(
      linux_host::read_options(arguments, korvalto::diary::option_names()));
  switch (command_line.request) {
    // An answer that cannot be written is a failed run, as for any Unix program.
    case Request::help:
      return write_text(STDOUT_FILENO, korvalto::diary::help_text()) ? 0 : 1;
    case Request::version:
      return write_text(STDOUT_FILENO, korvalto::diary::version_text(KORVALTO_VERSION)) ? 0 : 1;
    case Request::bad_option:
      write_text(STDERR_FILENO,
                 command_line.argument_missing
                     ? korvalto::diary::missing_argument_text(command_line.refused[0])
                     : korvalto::diary::bad_option_text(command_line.refused[0]));
      return korvalto::diary::refused_command_line_exit_code;
    case Request::two_runs:
      write_text(STDERR_FILENO,
                 korvalto::diary::two_runs_text(command_line.refused[0], command_line.refused[1]));
      return korvalto::diary::refused_command_line_exit_code;
    case Request::trend:
    case Request::csv:
    case Request::diary:
    case Request::again:
    case Request::import_weigh_ins:
      break;
  }
  // FILE is named from where the start was made: it is opened before anything else.
  std::optional<OutsideFile> imported;
  if (command_line.request == Request::import_weigh_ins) {
    imported = linux_host::LinuxHostFiles().open_outside(command_line.import_file);
  }
  // Every run from here on is one of the diary's, in its directory.
  const linux_host::DiaryDirectory entered = linux_host::enter_diary_directory();
  if (entered.refusal != 0) {
    write_text(STDERR_FILENO, korvalto::long_view::unusable_directory_text(
                                  entered.named, std::strerror(entered.refusal)));
    return 1;
  }
  if (command_line.request == Request::trend || command_line.request == Request::csv) {
    // Reads the files and nothing more: no terminal, no signal, no lock, no file written.
    linux_host::LinuxProcess process;
    linux_host::LinuxHostFiles files;
    const auto view = command_line.request == Request::trend ? korvalto::long_view::View::trend
                                                             : korvalto::long_view::View::csv;
    return printed(korvalto::long_view::long_view(view, files, process));
  }
  if (imported) {
    // No terminal and no screen: the journal, under the lock, and a line on what was done.
    linux_host::LinuxProcess process;
    linux_host::LinuxHostFiles files;
    linux_host::LinuxClock clock;
    return printed(korvalto::diary::import_weigh_ins(command_line.import_file, std::move(*imported),
                                                     files, clock, process));
  }
  const korvalto::diary::Start start = command_line.request == Request::again
                                           ? korvalto::diary::Start::again
                                           : korvalto::diary::Start::day;

  linux_host::LinuxProcess process;
  try {
    linux_host::LinuxTerminal terminal;
    linux_host::LinuxHostFiles files;
    linux_host::LinuxClock clock;
    linux_host::LinuxPrinter printer;
    linux_host::LinuxSpeaker speaker;
    Platform platform{terminal, terminal, files, clock, process, printer, speaker};
    korvalto::diary::Diary diary(platform, start);
    return diary.run();
  } catch (const std::bad_alloc&) {
    return start_up_failure(process);
  }
}
