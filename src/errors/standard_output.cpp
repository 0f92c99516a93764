#include "errors/standard_output.h"

namespace korvalto::errors {

StandardOutput::StandardOutput(platform::Process& process, ConsoleOutput& console)
    : process_(process), console_(console) {}

bool StandardOutput::redirected() const {
  if (!redirected_) redirected_ = !process_.standard_output_is_console();
  return *redirected_;
}

void StandardOutput::write(std::string_view text) {
  if (redirected()) {
    process_.write_standard_output(text);
    return;
  }
  // A carriage return and line feed pair is one line end on the screen, not two.
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') {
      console_.line_end();
      ++i;
    } else {
      console_.write_character(static_cast<std::uint8_t>(text[i]));
    }
  }
}

void StandardOutput::line_end() {
  write("\r\n");
}

}  // namespace korvalto::errors
