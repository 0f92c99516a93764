// The diary's extended arithmetic against the x87 unit, whose long double is the
// double-extended format: every operation of the numeric rules over millions of operands from
// a fixed seed, bit for bit. Only x86-64 has the unit; elsewhere the arithmetic is held to the
// x86-64 results through the listing of tests/fuzz/numeric_results.cpp.
#if defined(__x86_64__)

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>

#include "extended_cases.h"
#include "support/number_printing.h"
#include "x87_reference.h"

namespace korvalto::fuzz {
namespace {

// The sanitizer build is some ten times slower: a quarter of the random operands there.
#if defined(KORVALTO_SANITIZED)
constexpr std::size_t scale = 4;
#else
constexpr std::size_t scale = 1;
#endif
constexpr int faults_shown = 10;

class ExtendedAgainstX87 : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(x87_rounds_to_nearest_extended()); }
};

TEST_F(ExtendedAgainstX87, EveryOperationOfTwoOperandsMatchesBitForBit) {
  for (const PairSet& set : pair_sets(scale)) {
    SCOPED_TRACE(set.name);
    std::mt19937_64 random = generator_of(set.name);
    int faults = 0;
    for (std::size_t i = 0; i < set.count; ++i) {
      const OperandPair pair = set.make(random, i);
      const std::string found =
          differences(diary_results(pair.left, pair.right), x87_results(pair.left, pair.right));
      if (!found.empty() && faults++ < faults_shown) {
        ADD_FAILURE() << pair.left << " and " << pair.right << ": " << found;
      }
    }
    EXPECT_EQ(faults, 0) << "operands that differ";
  }
}

TEST_F(ExtendedAgainstX87, EveryDaysSumsAndAverageMatch) {
  for (const WeighInSet& set : weigh_in_sets(scale)) {
    SCOPED_TRACE(set.name);
    std::mt19937_64 random = generator_of(set.name);
    int faults = 0;
    for (std::size_t i = 0; i < set.count; ++i) {
      const WeighIns day = set.make(random, i);
      const std::string found = differences(diary_results(day), x87_results(day));
      if (!found.empty() && faults++ < faults_shown) {
        ADD_FAILURE() << day.stored.size() << " weights, today " << day.today << ": " << found;
      }
    }
    EXPECT_EQ(faults, 0) << "days that differ";
  }
}

// The averages-on-a-half set is what its name says: the diary's sum is exact there, so every
// average is a tie that the rounding sends to the even neighbour.
TEST_F(ExtendedAgainstX87, TheHalvesSetFallsOnHalves) {
  for (const WeighInSet& set : weigh_in_sets(scale)) {
    if (std::string(set.name) != "averages on a half") continue;
    std::mt19937_64 random = generator_of(set.name);
    for (std::size_t i = 0; i < set.count; ++i) {
      const WeighIns day = set.make(random, i);
      long double sum = day.today.value();
      for (const Single weight : day.stored) sum += weight.value();
      const long double average = sum / static_cast<long double>(day.stored.size() + 1);
      ASSERT_EQ(average - std::floor(average), 0.5L) << i;
    }
    return;
  }
  FAIL() << "no set of averages on a half";
}

// A single and an int come in exactly: every exponent of both signs with a stride of
// fractions, and ints of every size.
TEST_F(ExtendedAgainstX87, SinglesAndWholeNumbersComeInExactly) {
  for (std::uint64_t pattern = 0; pattern < (std::uint64_t{1} << 32); pattern += 4099) {
    const float single = std::bit_cast<float>(static_cast<std::uint32_t>(pattern));
    if (!std::isfinite(single)) continue;
    const std::optional<Extended> reference = from_x87(single);
    ASSERT_TRUE(reference && same_bits(Extended(single), *reference)) << single;
  }
  std::mt19937_64 random = generator_of("whole numbers");
  for (int i = 0; i < 100'000; ++i) {
    const int whole = static_cast<int>(static_cast<std::uint32_t>(random() >> (32 + i % 32)));
    for (const int signed_whole : {whole, -whole}) {
      const std::optional<Extended> reference = from_x87(signed_whole);
      ASSERT_TRUE(reference && same_bits(Extended(signed_whole), *reference)) << signed_whole;
    }
  }
  for (const int edge :
       {0, 1, -1, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}) {
    EXPECT_TRUE(same_bits(Extended(edge), *from_x87(edge))) << edge;
  }
}

}  // namespace
}  // namespace korvalto::fuzz

#endif
