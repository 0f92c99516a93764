// The korvalto command's gate over arbitrary file starts, held to the whole diary on the
// in-memory platform: whenever the command ends a start, the day's program ends it at its own
// gate without a trace, whatever follows the bytes the command read when they were not the
// whole file; and for whole files the command ends exactly the starts the day ends so. The
// input: a flags byte (bit 0: the configuration read whole, bit 1: the history), a byte with
// the configuration's length, the configuration, then the history.
#include <algorithm>
#include <string>
#include <string_view>

#include "diary/once_a_day_gate.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "support/silent_day.h"

namespace korvalto::fuzz {
namespace {

constexpr platform::Date today{2027, 3, 7};

// The most the command reads of a file: an item the gate needs may be no longer.
constexpr std::size_t command_read_size = 4096;

// What may follow bytes that are not the whole file: nothing the gate may count on.
constexpr std::string_view rests[] = {"\"", "9E99%,", "\x1a", "5E45\r\n", ""};

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvalto;
  if (size < 2) return 0;
  const bool configuration_whole = (data[0] & 1) != 0;
  const bool history_whole = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string configuration(bytes.substr(0, std::min<std::size_t>(data[1], bytes.size())));
  const std::string history(bytes.substr(configuration.size()));
  const bool ends = diary::surely_ends_at_the_gate({configuration, configuration_whole},
                                                   {history, history_whole}, fuzz::today);
  if (configuration_whole && history_whole && history.size() <= fuzz::command_read_size) {
    fuzz::check(ends == testing::day_ends_silently(configuration, history, fuzz::today),
                "for whole files the command ends exactly the starts the day ends silently");
    return 0;
  }
  if (!ends) return 0;
  for (const std::string_view configuration_rest : fuzz::rests) {
    if (configuration_whole && !configuration_rest.empty()) continue;
    for (const std::string_view history_rest : fuzz::rests) {
      if (history_whole && !history_rest.empty()) continue;
      fuzz::check(testing::day_ends_silently(configuration + std::string(configuration_rest),
                                             history + std::string(history_rest), fuzz::today),
                  "the day ends silently every start the command ends, whatever the rest");
    }
  }
  return 0;
}
