// The diary takes no arguments; everything it keeps lives in the current directory.
#include <new>

#include "diary/diary.h"
#include "errors/message_table.h"
#include "platform/linux/linux_clock.h"
#include "platform/linux/linux_host_files.h"
#include "platform/linux/linux_printer.h"
#include "platform/linux/linux_process.h"
#include "platform/linux/linux_speaker.h"
#include "platform/linux/linux_terminal.h"

namespace {

// The start-up layer could not set the run up: its report, and exit code 255.
int start_up_failure(korvalto::platform::Process& process) {
  using namespace korvalto::errors;
  process.write_standard_output(std::string(message_text(message::run_time_error_prefix)) +
                                std::string(message_text(message::no_room_for_environment)) +
                                "\r\n");
  return 255;
}

}  // namespace

int main() {
  using namespace korvalto::platform;
  linux_host::LinuxProcess process;
  try {
    linux_host::LinuxTerminal terminal;
    linux_host::LinuxHostFiles files;
    linux_host::LinuxClock clock;
    linux_host::LinuxPrinter printer;
    linux_host::LinuxSpeaker speaker;
    Platform platform{terminal, terminal, files, clock, process, printer, speaker};
    korvalto::diary::Diary diary(platform);
    return diary.run();
  } catch (const std::bad_alloc&) {
    return start_up_failure(process);
  }
}
