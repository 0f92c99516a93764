/*
 * Words the refusals a start shows when the diary's directory or its configuration cannot be used.
 * The configuration is read just to learn whether reading it raises an error: its values are
 * dropped, and the error's code chooses the refusal.
 */
#include "long_view/diary_directory.h"

#include <optional>

#include "errors/message_table.h"
#include "errors/raised_error.h"
#include "files/terminal_safe_text.h"
#include "long_view/configuration_and_history.h"

namespace korvalto::long_view {

std::string no_diary_refusal(const platform::Process& process) {
  const std::optional<std::string> directory = process.current_directory();
  const std::string place = directory ? files::terminal_safe(*directory) : "this directory";
  const std::optional<std::string> named = process.environment(platform::diary_directory_variable);
  // A variable set to nothing counts as unset, so the user is then told how to name a directory,
  // not that one was named.
  if (named && !named->empty()) {
    return "no diary in " + place + ", the directory " +
           std::string(platform::diary_directory_variable) + " names (there is no KORVALTO.CFG)";
  }
  return "no diary in " + place + " (there is no KORVALTO.CFG); set " +
         std::string(platform::diary_directory_variable) +
         " to the diary's directory, or start korvalto there";
}

std::optional<std::string> refusal_without_a_diary(files::Channel& channel,
                                                   const platform::Process& process,
                                                   std::string_view doing) {
  try {
    read_configuration(channel);
    return std::nullopt;
  } catch (const errors::RaisedError& error) {
    // A missing file means there is no diary here; another code means a configuration that could
    // not be read, told in the message table's words after `doing`.
    if (error.code() == errors::code::file_not_found) return no_diary_refusal(process);
    return std::string(doing) + ": KORVALTO.CFG cannot be read (" +
           std::string(errors::error_message(error.code())) + ")";
  }
}

std::string unusable_directory_text(std::string_view named, std::string_view reason) {
  return "korvalto: cannot enter the diary's directory " + files::terminal_safe(named) + " (from " +
         std::string(platform::diary_directory_variable) + "): " + std::string(reason) + "\n";
}

}  // namespace korvalto::long_view
