// The korvalto command's gate over arbitrary file starts: whenever it ends a start, the
// day's own reads of the same files (the configuration's five items, the history's date) raise
// nothing and find today's date, whatever follows the bytes the command read when they were
// not the whole file. The input: a flags byte (bit 0: the configuration read whole, bit 1: the
// history), a byte with the configuration's length, the configuration, then the history.
#include <memory>
#include <string>
#include <vector>

#include "bytes_file.h"
#include "diary/once_a_day_gate.h"
#include "errors/raised_error.h"
#include "files/date_text.h"
#include "files/input_buffer.h"
#include "files/item_reader.h"
#include "fuzz_check.h"
#include "fuzz_target.h"

namespace korvalto::fuzz {
namespace {

constexpr platform::Date today{2027, 3, 7};
constexpr std::size_t block_size = 512;

// What may follow bytes that are not the whole file: nothing the gate may count on.
const char* const rests[] = {"\"", "9E99%,", "\x1a", ""};

std::vector<std::uint8_t> file(std::string_view start, const char* rest) {
  std::vector<std::uint8_t> bytes(start.begin(), start.end());
  for (const char* byte = rest; *byte != '\0'; ++byte) bytes.push_back(*byte);
  return bytes;
}

// The day's reads, as its start-up makes them; raises what they raise.
bool day_passes_the_gate(const std::vector<std::uint8_t>& configuration,
                         const std::vector<std::uint8_t>& history) {
  files::InputBuffer items(std::make_unique<BytesFile>(configuration), block_size);
  files::read_text_item(items);
  files::read_number_item(items);
  files::read_text_item(items);
  files::read_number_item(items);
  files::read_number_item(items);
  files::InputBuffer dated(std::make_unique<BytesFile>(history), block_size);
  return files::read_text_item(dated) == files::date_text(today);
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvalto;
  if (size < 2) return 0;
  const bool configuration_whole = (data[0] & 1) != 0;
  const bool history_whole = (data[0] & 2) != 0;
  const std::string_view bytes(reinterpret_cast<const char*>(data) + 2, size - 2);
  const std::string_view configuration =
      bytes.substr(0, std::min<std::size_t>(data[1], bytes.size()));
  const std::string_view history = bytes.substr(configuration.size());
  if (!diary::surely_ends_at_the_gate({configuration, configuration_whole},
                                      {history, history_whole}, fuzz::today)) {
    return 0;
  }
  for (const char* configuration_rest : fuzz::rests) {
    if (configuration_whole && *configuration_rest != '\0') continue;
    for (const char* history_rest : fuzz::rests) {
      if (history_whole && *history_rest != '\0') continue;
      bool passes = false;
      try {
        passes = fuzz::day_passes_the_gate(fuzz::file(configuration, configuration_rest),
                                           fuzz::file(history, history_rest));
      } catch (const errors::RaisedError&) {
        fuzz::check(false, "the day's reads raise nothing where the gate ended the start");
      }
      fuzz::check(passes, "the day finds today's date where the gate ended the start");
    }
  }
  return 0;
}
