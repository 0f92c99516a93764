// The diary's extended arithmetic against the x87 unit (x86-64 only), with operands the fuzzer
// picks: every operation of each two neighbouring operands, and the singles among them as a
// day's weights, the last one today's, must match the unit bit for bit. The input is records of
// a tag byte and its operand:
//   tag bit 0 clear: a single, the next 4 bytes its bit pattern (little endian); an infinity or
//                    a NaN, which no stored number is, is left out;
//   tag bit 0 set:   an extended value, the next 8 bytes its significand and the 2 after them
//                    its exponent (a signed number, divided by 8 to keep every result inside
//                    the x87's range); tag bit 1 its sign.
// Missing bytes at the end count as 0.
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <optional>
#include <string>
#include <vector>

#include "extended_cases.h"
#include "fuzz_check.h"
#include "fuzz_target.h"
#include "x87_reference.h"

namespace korvalto::fuzz {
namespace {

struct Operand {
  Extended value;
  std::optional<float> single;  // the single it came in as
};

std::uint64_t little_endian(const std::uint8_t* data, std::size_t size, std::size_t& at,
                            int byte_count) {
  std::uint64_t value = 0;
  for (int i = 0; i < byte_count; ++i, ++at) {
    if (at < size) value |= static_cast<std::uint64_t>(data[at]) << (8 * i);
  }
  return value;
}

std::vector<Operand> operands_of(const std::uint8_t* data, std::size_t size) {
  std::vector<Operand> operands;
  std::size_t at = 0;
  while (at < size) {
    const std::uint8_t tag = data[at++];
    if ((tag & 1) == 0) {
      const auto bits = static_cast<std::uint32_t>(little_endian(data, size, at, 4));
      const float single = std::bit_cast<float>(bits);
      if (std::isfinite(single)) operands.push_back({single, single});
    } else {
      const std::uint64_t significand = little_endian(data, size, at, 8);
      const auto exponent = static_cast<std::int16_t>(little_endian(data, size, at, 2));
      operands.push_back({Extended::from_parts((tag & 2) != 0, exponent / 8, significand), {}});
    }
  }
  return operands;
}

void check_same(const std::string& found, const char* what) {
  if (!found.empty()) std::fprintf(stderr, "%s: %s\n", what, found.c_str());
  check(found.empty(), "the x87 unit's results");
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace korvalto::fuzz;
  check(x87_rounds_to_nearest_extended(), "the x87 unit rounds to nearest at 64 bits");
  const std::vector<Operand> operands = operands_of(data, size);
  for (std::size_t i = 0; i + 1 < operands.size(); ++i) {
    const Extended left = operands[i].value;
    const Extended right = operands[i + 1].value;
    check_same(differences(diary_results(left, right), x87_results(left, right)), "two operands");
  }
  WeighIns day;
  for (const Operand& operand : operands) {
    if (!operand.single || day.stored.size() == 43) continue;
    day.stored.push_back(*operand.single);
  }
  if (!day.stored.empty()) {
    day.today = day.stored.back();
    day.stored.pop_back();
    check_same(differences(diary_results(day), x87_results(day)), "a day's weights");
  }
  return 0;
}
