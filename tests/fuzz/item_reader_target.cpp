// The item reader over arbitrary file bytes: text and number items read in several orders to
// the end of the file, through transfer buffers of several sizes. A read may raise 62 (the
// end of the file), 6 or 13 (a number the syntax refuses); nothing else may happen, the
// buffer size must not change a single item, and a file cut at its first byte 26 reads the
// same as the whole file. The same holds for the history's weight list, read with its blank
// lines passed over.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/input_buffer.h"
#include "files/item_reader.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "support/memory_host_files.h"

namespace korvalto::fuzz {
namespace {

enum class Item { text, number };
// Which item the read of a given index (from 0) asks for.
using ReadOrder = std::function<Item(std::size_t)>;

bool is_allowed(std::uint16_t code) {
  return code == errors::code::input_past_end || code == errors::code::overflow ||
         code == errors::code::type_mismatch;
}

// Whether the reads are over: at the end of the file, or for the history's weight list at the
// end once the blank lines ahead are passed over.
enum class End { of_file, of_weight_list };

bool at_the_end(files::InputBuffer& input, End end) {
  if (end == End::of_weight_list) files::skip_blank_lines(input);
  return input.at_end();
}

// One result per read: "T" and the text, "N" and the bits of the number, or "E" and the
// error code.
std::vector<std::string> read_to_the_end(std::span<const std::uint8_t> bytes,
                                         std::size_t block_size, const ReadOrder& order,
                                         End end = End::of_file) {
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", std::string(bytes.begin(), bytes.end()));
  files::InputBuffer input(host.open_for_reading("KORVALTO.DAT"), block_size);
  std::vector<std::string> results;
  for (std::size_t read = 0; !at_the_end(input, end); ++read) {
    // Each read takes at least one byte, so the file runs out.
    check(read <= bytes.size(), "every read takes a byte of the file");
    try {
      if (order(read) == Item::text) {
        const std::string text = files::read_text_item(input);
        check(text.size() <= bytes.size(), "a text item is no longer than the file");
        check(text.find('\0') == std::string::npos, "bytes 0 are dropped from a text item");
        check(text.find('\x1a') == std::string::npos, "a text item ends before a byte 26");
        results.push_back("T" + text);
      } else {
        const float value = files::read_number_item(input);
        check(std::isfinite(value), "a number item is finite");
        std::uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        results.push_back("N" + std::to_string(bits));
      }
    } catch (const errors::RaisedError& raised) {
      check(is_allowed(raised.code()), "a read raises only 62, 6 or 13");
      results.push_back("E" + std::to_string(raised.code()));
    }
  }
  // At the end of the file every further read is past it.
  for (const Item item : {Item::text, Item::number}) {
    std::uint16_t code = 0;
    try {
      if (item == Item::text) {
        files::read_text_item(input);
      } else {
        files::read_number_item(input);
      }
    } catch (const errors::RaisedError& raised) {
      code = raised.code();
    }
    check(code == errors::code::input_past_end, "a read at the end of the file raises 62");
  }
  return results;
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvalto::fuzz::Item;
  const std::span<const std::uint8_t> bytes(data, size);
  const std::vector<korvalto::fuzz::ReadOrder> orders = {
      // The configuration's five items, over and over.
      [](std::size_t read) { return (read % 5 == 0 || read % 5 == 2) ? Item::text : Item::number; },
      // The history: the date, then weights.
      [](std::size_t read) { return read == 0 ? Item::text : Item::number; },
      [](std::size_t) { return Item::text; },
      // An order the input chooses: the low bit of its bytes.
      [bytes](std::size_t read) {
        return !bytes.empty() && (bytes[read % bytes.size()] & 1) ? Item::text : Item::number;
      },
  };
  // A byte 26 ends the file: what follows it is never read.
  const auto end_of_file = std::find(bytes.begin(), bytes.end(), std::uint8_t{26});
  const std::span<const std::uint8_t> before_end(bytes.begin(), end_of_file);
  for (std::size_t kind = 0; kind < orders.size(); ++kind) {
    const korvalto::fuzz::ReadOrder& order = orders[kind];
    const std::vector<std::string> whole_blocks =
        korvalto::fuzz::read_to_the_end(bytes, 512, order);
    for (const std::size_t block_size : {std::size_t{1}, std::size_t{3}}) {
      korvalto::fuzz::check(
          korvalto::fuzz::read_to_the_end(bytes, block_size, order) == whole_blocks,
          "the items do not depend on the size of the transfer buffer");
    }
    const bool order_from_the_input = kind == orders.size() - 1;
    if (end_of_file != bytes.end() && !order_from_the_input) {
      korvalto::fuzz::check(korvalto::fuzz::read_to_the_end(before_end, 512, order) == whole_blocks,
                            "nothing after a byte 26 is read");
    }
  }
  // The history's weight list, blank lines passed over: the same whatever the transfer
  // buffer, and nothing after a byte 26 read.
  const korvalto::fuzz::ReadOrder history = orders[1];
  const auto weight_list = korvalto::fuzz::End::of_weight_list;
  const std::vector<std::string> weights =
      korvalto::fuzz::read_to_the_end(bytes, 512, history, weight_list);
  for (const std::size_t block_size : {std::size_t{1}, std::size_t{3}}) {
    korvalto::fuzz::check(
        korvalto::fuzz::read_to_the_end(bytes, block_size, history, weight_list) == weights,
        "the weight list does not depend on the size of the transfer buffer");
  }
  if (end_of_file != bytes.end()) {
    korvalto::fuzz::check(
        korvalto::fuzz::read_to_the_end(before_end, 512, history, weight_list) == weights,
        "nothing after a byte 26 is read into the weight list");
  }
  return 0;
}
