/*
 * Answers each question about a process by reading its /proc entry afresh, so a result holds only
 * for the moment of the call. A process that is gone leaves the stream unopened, and the reads
 * then fail into an empty result or 0.
 */
#include "e2e/process_status.h"

#include <fstream>
#include <sstream>
#include <string>

namespace korvalto::e2e {

namespace {

// One counter of /proc/<pid>/io, such as "rchar:".
std::optional<std::uint64_t> io_counter(pid_t pid, const std::string& counter) {
  std::ifstream io("/proc/" + std::to_string(pid) + "/io");
  std::string name;
  std::uint64_t value = 0;
  // Takes a name and a number at a time, which fits this file because each of its lines is such a
  // pair.
  while (io >> name >> value) {
    if (name == counter) return value;
  }
  return std::nullopt;
}

}  // namespace

std::optional<std::uint64_t> bytes_read_by(pid_t pid) {
  return io_counter(pid, "rchar:");
}

std::optional<std::uint64_t> bytes_written_by(pid_t pid) {
  return io_counter(pid, "wchar:");
}

std::optional<std::uint64_t> peak_resident_kilobytes(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string name;
  while (status >> name) {
    std::uint64_t value = 0;
    if (name == "VmHWM:" && status >> value) return value;
  }
  return std::nullopt;
}

char state_of(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  // From "12 (a) b) S 1" the last parenthesis is found, and the letter two places on is S.
  if (!std::getline(stat, line)) return 0;
  // The command name in parentheses may hold spaces; the state follows its closing one.
  const std::size_t name_end = line.rfind(')');
  if (name_end == std::string::npos || name_end + 2 >= line.size()) return 0;
  return line[name_end + 2];
}

}  // namespace korvalto::e2e
