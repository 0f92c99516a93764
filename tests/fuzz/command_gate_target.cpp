// The korvalto command's gate over arbitrary file starts, held to the whole diary on the
// in-memory platform: whenever the command ends a start, the day's program ends it at its own
// gate without a trace, whatever follows the bytes the command read when they were not the
// whole file; and for whole files the command ends exactly the starts the day ends so. The
// input: a flags byte (bit 0: the configuration read whole, bit 1: the history, bit 2: today is
// the first of April rather than the 7th of March, bit 3: there is a month log, bit 4: it was
// read whole), a byte with the configuration's length, with a month log a byte with the
// history's length, then the configuration, the history and the month log.
#include <algorithm>
#include <optional>
#include <string>
#include <string_view>

#include "diary/command_gate.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "support/silent_day.h"

namespace korvalto::fuzz {
namespace {

constexpr platform::Date seventh_of_march{2027, 3, 7};
constexpr platform::Date first_of_april{2027, 4, 1};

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
  const platform::Date& today = (data[0] & 4) != 0 ? fuzz::first_of_april : fuzz::seventh_of_march;
  const bool with_month_log = (data[0] & 8) != 0;
  const bool month_log_whole = (data[0] & 16) != 0;
  const std::size_t lengths = with_month_log ? 2 : 1;
  if (size < 1 + lengths) return 0;
  std::string_view bytes(reinterpret_cast<const char*>(data) + 1 + lengths, size - 1 - lengths);
  const std::string configuration(bytes.substr(0, std::min<std::size_t>(data[1], bytes.size())));
  bytes.remove_prefix(configuration.size());
  const std::string history(bytes.substr(
      0, with_month_log ? std::min<std::size_t>(data[2], bytes.size()) : bytes.size()));
  bytes.remove_prefix(history.size());
  std::optional<std::string> month_log;
  if (with_month_log) month_log = std::string(bytes);
  // A month log the command cannot read tells it nothing, as bytes that are not all of it.
  const diary::FileStart month_log_start =
      month_log ? diary::FileStart{*month_log, month_log_whole} : diary::FileStart{};
  const bool ends = diary::day_surely_ends_at_its_gate(
      {configuration, configuration_whole}, {history, history_whole}, month_log_start, today);
  const bool month_log_told = !diary::needs_the_month_log(today) || (month_log && month_log_whole);
  if (configuration_whole && history_whole && month_log_told &&
      history.size() <= fuzz::command_read_size) {
    fuzz::check(ends == testing::day_ends_silently(configuration, history, today, month_log),
                "for whole files the command ends exactly the starts the day ends silently");
    return 0;
  }
  if (!ends) return 0;
  for (const std::string_view configuration_rest : fuzz::rests) {
    if (configuration_whole && !configuration_rest.empty()) continue;
    for (const std::string_view history_rest : fuzz::rests) {
      if (history_whole && !history_rest.empty()) continue;
      for (const std::string_view month_log_rest : fuzz::rests) {
        if ((!month_log || month_log_whole) && !month_log_rest.empty()) continue;
        std::optional<std::string> month_log_read = month_log;
        if (month_log_read) *month_log_read += month_log_rest;
        fuzz::check(
            testing::day_ends_silently(configuration + std::string(configuration_rest),
                                       history + std::string(history_rest), today, month_log_read),
            "the day ends silently every start the command ends, whatever the rest");
      }
    }
  }
  return 0;
}
