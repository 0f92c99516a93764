#include "diary/command_line.h"

#include <array>
#include <cstddef>
#include <cstdint>

#include "long_view/trend.h"
#include "long_view/trend_report.h"

namespace korvalto::diary {
namespace {

// Every option of the diary and what it asks for.
struct OptionRow {
  platform::OptionName name;
  Request request;
};
constexpr OptionRow option_table[] = {
    {{'h', "help"}, Request::help},    {{'V', "version"}, Request::version},
    {{'\0', "trend"}, Request::trend}, {{'\0', "csv"}, Request::csv},
    {{'\0', "again"}, Request::again},
};

// The length of the well-formed UTF-8 character that starts `text`, 0 when it is none (a
// stray byte, an overlong form, a surrogate, a value past U+10FFFF or a cut sequence).
std::size_t utf8_length(std::string_view text, char32_t& character) {
  const auto byte = [&](std::size_t i) { return static_cast<std::uint8_t>(text[i]); };
  std::size_t length = 0;
  char32_t minimum = 0;
  if (byte(0) >= 0xC2 && byte(0) <= 0xDF) {
    length = 2, minimum = 0x80, character = byte(0) & 0x1Fu;
  } else if (byte(0) >= 0xE0 && byte(0) <= 0xEF) {
    length = 3, minimum = 0x800, character = byte(0) & 0x0Fu;
  } else if (byte(0) >= 0xF0 && byte(0) <= 0xF4) {
    length = 4, minimum = 0x10000, character = byte(0) & 0x07u;
  } else {
    return 0;
  }
  if (text.size() < length) return 0;
  for (std::size_t i = 1; i < length; ++i) {
    if ((byte(i) & 0xC0u) != 0x80u) return 0;
    character = (character << 6) | (byte(i) & 0x3Fu);
  }
  if (character < minimum || character > 0x10FFFF) return 0;
  if (character >= 0xD800 && character <= 0xDFFF) return 0;
  return length;
}

// The argument as it may be shown on a terminal: printable ASCII and whole UTF-8 characters
// stay, every control character (C0, DEL, C1, which could start an escape sequence) and every
// byte that is not part of a well-formed character becomes "?".
std::string terminal_safe(std::string_view text) {
  std::string shown;
  while (!text.empty()) {
    const auto first = static_cast<std::uint8_t>(text.front());
    if (first >= 0x20 && first < 0x7F) {
      shown += text.front();
      text.remove_prefix(1);
      continue;
    }
    char32_t character = 0;
    const std::size_t length = first >= 0x80 ? utf8_length(text, character) : 0;
    if (length == 0) {
      shown += '?';
      text.remove_prefix(1);
    } else {
      shown += character < 0xA0 ? std::string_view("?") : text.substr(0, length);
      text.remove_prefix(length);
    }
  }
  return shown;
}

}  // namespace

std::span<const platform::OptionName> option_names() {
  static const auto names = [] {
    std::array<platform::OptionName, std::size(option_table)> table{};
    for (std::size_t i = 0; i < table.size(); ++i) table[i] = option_table[i].name;
    return table;
  }();
  return names;
}

CommandLine read_command_line(const platform::OptionsRead& read) {
  if (!read.found.empty()) return {option_table[read.found.front()].request, {}};
  if (read.refused) return {Request::bad_option, *read.refused};
  return {};
}

std::string help_text() {
  return "Usage: korvalto [OPTION]\n"
         "A daily weight diary for the terminal. Start it in the directory that holds\n"
         "its files: the first start of a day asks for today's weight and shows a\n"
         "report, every later start that day ends at once without output. Where there\n"
         "is no KORVALTO.CFG yet, it asks a few questions and starts a new diary there.\n"
         "\n"
         "  -h, --help     print this help and exit\n"
         "  -V, --version  print the version and exit\n"
         "      --trend    chart the latest weigh-ins in KORVALTO.CSV (" +
         std::to_string(long_view::charted_weigh_ins) +
         " at most) with\n"
         "                 their trend, the weekly rate and when the goal is reached\n"
         "                 (once the journal's first and last weigh-ins are " +
         std::to_string(long_view::goal_days_apart) +
         " days\n"
         "                 apart), and exit\n"
         "      --csv      print KORVALTO.CSV with the trend as a third column, and exit\n"
         "      --again    weigh in again today, after a mistyped weight: put back the\n"
         "                 history as it was before today's weigh-in and ask again\n"
         "\n"
         "Words that are not options are ignored. The keys, the files and the exit\n"
         "codes are in the manual page korvalto(1).\n";
}

std::string version_text(std::string_view version) {
  return "korvalto " + std::string(version) + "\n";
}

std::string bad_option_text(std::string_view option) {
  return "korvalto: unknown option '" + terminal_safe(option) + "'; try 'korvalto --help'\n";
}

}  // namespace korvalto::diary
