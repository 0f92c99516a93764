// The korvalto command. Every start but the first of a day ends at the once-a-day gate, most of
// them at a login: the command passes the gate itself, with the lock, two small reads (three on
// the first of a month, the month log's too) and today's date, and ends. Every other start (the
// first of the day, an option, a file it cannot be sure of, the diary in use in another terminal)
// becomes the day's program, korvalto-day, which decides everything again with the whole of the
// diary's rules and reports. Both work in the diary's directory, the one KORVALTO_DIR names or
// the current one.
#include <array>
#include <cstdlib>

#include "diary/command_gate.h"
#include "platform/linux/files/directory_lock.h"
#include "platform/linux/files/ordinary_files.h"
#include "platform/linux/process/day_program.h"
#include "platform/linux/process/diary_directory.h"
#include "platform/linux/process/local_date.h"

namespace {

using namespace korvalto::platform::linux_host;

// Far more than the diary's files hold before the items the gate reads.
constexpr std::size_t read_size = 4096;

korvalto::diary::FileStart file_start(const char* name, std::array<char, read_size>& buffer) {
  const auto count = read_file_start(name, buffer);
  if (!count) return {};
  return {{buffer.data(), *count}, *count < buffer.size()};
}

// Whether this start ends here. The lock is taken as the day takes it, so no other run changes
// the files while they are read; where another run holds it, the day's program says so.
bool ends_at_the_command_gate(DirectoryLockHolder& lock) {
  // A start with NO87 set shows its value first, which the day's program does.
  const char* const no87 = std::getenv("NO87");
  if (no87 != nullptr && *no87 != '\0') return false;
  if (lock.take(".") == korvalto::platform::DirectoryLock::in_use) return false;
  std::array<char, read_size> configuration;
  std::array<char, read_size> history;
  const korvalto::diary::FileStart configuration_start = file_start("KORVALTO.CFG", configuration);
  const korvalto::diary::FileStart history_start = file_start("KORVALTO.DAT", history);
  const korvalto::platform::Date today = local_date();
  std::array<char, read_size> month_log;
  const korvalto::diary::FileStart month_log_start = korvalto::diary::needs_the_month_log(today)
                                                         ? file_start("KORVAYR.DAT", month_log)
                                                         : korvalto::diary::FileStart{};
  return korvalto::diary::day_surely_ends_at_its_gate(configuration_start, history_start,
                                                      month_log_start, today);
}

}  // namespace

int main(int argc, char** argv) {
  // Arguments are the day program's to read: only a start without any is judged here, in the
  // diary's directory. One that cannot be entered is the day program's to refuse.
  if (argc == 1) {
    const DiaryDirectory entered = enter_diary_directory();
    if (entered.refusal == 0) {
      {
        DirectoryLockHolder lock;
        if (ends_at_the_command_gate(lock)) return 0;
      }
      keep_entered_diary_directory(entered);
    }
  }
  // The lock is let go by now; the day's program takes it again.
  return start_day_program(argv, KORVALTO_DAY_PROGRAM_DIRECTORY);
}
