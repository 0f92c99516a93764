#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace korvalto::platform {

// The environment variable that names the diary's directory for every start; where it is unset
// or empty, the diary's directory is the one a start is made in.
inline constexpr char diary_directory_variable[] = "KORVALTO_DIR";

// Signals from outside the process, taken at the next step hook or while waiting for a key.
enum class Signal { none, interrupt, terminate, hang_up };

// The process around the diary: environment, standard handles, signals.
class Process {
 public:
  virtual ~Process() = default;

  // The value of environment variable `name`, or nothing when it is not set.
  virtual std::optional<std::string> environment(const std::string& name) const = 0;
  // Whether standard input / standard output is a terminal (the console) rather than redirected.
  virtual bool standard_input_is_console() const = 0;
  virtual bool standard_output_is_console() const = 0;
  // The width in columns of the terminal standard output goes to; 80 when standard output is
  // not a terminal, or the terminal tells no width.
  virtual int standard_output_columns() const = 0;
  // Whether the user's locale (LC_ALL, LC_CTYPE, LANG) encodes its characters in UTF-8.
  virtual bool locale_uses_utf8() const = 0;
  // The absolute path of the current directory as the system names it; nothing when it cannot
  // tell (the directory was removed meanwhile).
  virtual std::optional<std::string> current_directory() const = 0;
  // Writes to standard output as it stands: the screen's texts while it is redirected, and the
  // lines a run ends with once the screen is given back.
  virtual void write_standard_output(std::string_view bytes) = 0;
  // Writes to standard error as it stands, wherever it goes.
  virtual void write_standard_error(std::string_view bytes) = 0;
  // The most urgent signal not yet taken (a hang-up, then a termination, then an interrupt),
  // and forgets it; Signal::none when there is none.
  virtual Signal take_signal() = 0;
};

}  // namespace korvalto::platform
