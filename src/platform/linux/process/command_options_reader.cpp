#include "platform/linux/process/command_options_reader.h"

#include <getopt.h>

#include <optional>
#include <string>
#include <vector>

namespace korvalto::platform::linux_host {
namespace {

// getopt_long returns a short option's character and, for a long option, the value given in
// its entry: past every character, so the two never meet.
constexpr int first_long_value = 256;

}  // namespace

OptionsRead read_options(std::span<char* const> arguments, std::span<const OptionName> names) {
  // A leading ':' has getopt_long tell an option without its argument (':') from an unknown
  // one ('?').
  std::string short_names = ":";
  std::vector<std::string> long_names;  // NUL-terminated copies for the C library
  long_names.reserve(names.size());
  for (const OptionName& name : names) {
    if (name.short_name != '\0') {
      short_names += name.short_name;
      if (name.takes_argument) short_names += ':';
    }
    long_names.emplace_back(name.long_name);
  }
  std::vector<option> long_options;
  for (std::size_t i = 0; i < names.size(); ++i) {
    if (long_names[i].empty()) continue;
    long_options.push_back({long_names[i].c_str(),
                            names[i].takes_argument ? required_argument : no_argument, nullptr,
                            first_long_value + static_cast<int>(i)});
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
    // character, or left in optopt when refused. An option's argument given as the next one
    // leaves optind past that too: then optarg is that argument itself, not a part of the
    // option's.
    const auto at = [&](int back) { return argv[static_cast<std::size_t>(optind - back)]; };
    if (value == '?' || value == ':') {
      const bool refused_long = optopt == 0 || optopt >= first_long_value;
      read.refused =
          refused_long ? std::string(at(1)) : std::string{'-', static_cast<char>(optopt)};
      read.argument_missing = value == ':';
      break;
    }
    std::optional<std::size_t> index;
    if (value >= first_long_value) {
      index = static_cast<std::size_t>(value - first_long_value);
    } else {
      for (std::size_t i = 0; i < names.size() && !index; ++i) {
        if (names[i].short_name == static_cast<char>(value)) index = i;
      }
    }
    if (!index) continue;
    FoundOption option{*index, {}, {}};
    const bool argument_apart = optarg != nullptr && optind >= 2 && optarg == at(1);
    // Appended piece by piece: g++ 12 sees overlapping copies in a sum of strings.
    if (value < first_long_value) {
      option.written = {'-', static_cast<char>(value)};
    } else {
      option.written = at(argument_apart ? 2 : 1);
    }
    if (argument_apart) option.written.append(" ");
    if (optarg != nullptr && (argument_apart || value < first_long_value)) {
      option.written.append(optarg);
    }
    if (optarg != nullptr) option.argument = optarg;
    read.found.push_back(std::move(option));
  }
  return read;
}

}  // namespace korvalto::platform::linux_host
