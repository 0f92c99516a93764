#include "platform/linux/process/command_options_reader.h"

#include <getopt.h>

#include <string>
#include <vector>

namespace korvalto::platform::linux_host {
namespace {

// getopt_long returns a short option's character and, for a long option, the value given in
// its entry: past every character, so the two never meet.
constexpr int first_long_value = 256;

}  // namespace

OptionsRead read_options(std::span<char* const> arguments, std::span<const OptionName> names) {
  std::string short_names;
  std::vector<std::string> long_names;  // NUL-terminated copies for the C library
  long_names.reserve(names.size());
  for (const OptionName& name : names) {
    if (name.short_name != '\0') short_names += name.short_name;
    long_names.emplace_back(name.long_name);
  }
  std::vector<option> long_options;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (long_names[i].empty()) continue;
    long_options.push_back(
        {long_names[i].c_str(), no_argument, nullptr, first_long_value + static_cast<int>(i)});
  }
  long_options.push_back({nullptr, 0, nullptr, 0});

  // getopt_long reorders the pointers it is given (words behind the options), so it gets its
  // own copy of them, behind a program name of its own.
  static char program_name[] = "korvalto";
  std::vector<char*> argv{program_name};
  argv.insert(argv.end(), arguments.begin(), arguments.end());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(argv.size() - 1);

  OptionsRead read;
  opterr = 0;  // the program says what is refused, in its own words
  optind = 0;  // a new command line: glibc starts over, POSIXLY_CORRECT read again
  for (;;) {
    const int value =
        ::getopt_long(argc, argv.data(), short_names.c_str(), long_options.data(), nullptr);
    if (value == -1) break;
    // A long option leaves optind past its argument, found or refused (unknown, ambiguous, or
    // given an argument: optopt is 0 or its own value); a short one is returned as its
    // character, or left in optopt when refused.
    const auto long_option = [&] {
      return std::string(argv[static_cast<std::size_t>(optind - 1)]);
    };
    if (value == '?') {
      const bool refused_long = optopt == 0 || optopt >= first_long_value;
      read.refused = refused_long ? long_option() : std::string{'-', static_cast<char>(optopt)};
      break;
    }
    if (value >= first_long_value) {
      read.found.push_back({static_cast<std::size_t>(value - first_long_value), long_option()});
      continue;
    }
    for (std::size_t i = 0; i < names.size(); ++i) {
      if (names[i].short_name == static_cast<char>(value)) {
        read.found.push_back({i, std::string{'-', static_cast<char>(value)}});
        break;
      }
    }
  }
  return read;
}

}  // namespace korvalto::platform::linux_host
