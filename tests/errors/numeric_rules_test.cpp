#include "errors/numeric_rules.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <functional>
#include <limits>
#include <type_traits>
#include <vector>

#include "errors/raised_error.h"
#include "support/number_printing.h"

namespace korvalto::errors {
namespace {

std::uint16_t raised_code(const std::function<void()>& operation) {
  try {
    operation();
  } catch (const RaisedError& error) {
    return error.code();
  }
  return 0;
}

// The report's average: today's weight and the stored ones, summed and divided in extended,
// rounded once, straight to a whole number.
std::int16_t average(Single weight_sum, Single weight_count, Single today) {
  return round_to_whole(divide(weight_sum + today, weight_count + 1));
}

// An expression on singles is extended, and only store() makes it a single again.
static_assert(std::is_same_v<decltype(Single{} + Single{}), Extended>);
static_assert(!std::is_assignable_v<Single&, decltype(Single{} + Single{})>);
static_assert(!std::is_convertible_v<Extended, Single>);
static_assert(!std::is_convertible_v<double, Single>);
static_assert(std::is_assignable_v<Single&, float> && std::is_assignable_v<Single&, int>);
static_assert(std::is_same_v<decltype(store(Single{} + 1)), Single>);

TEST(RoundToWhole, HalvesGoToTheEvenNeighbour) {
  struct Case {
    Extended value;
    std::int16_t whole;
  } cases[] = {
      {0.5f, 0},         {1.5f, 2},           {2.5f, 2},           {-0.5f, 0},
      {-1.5f, -2},       {150.5f, 150},       {151.5f, 152},       {150.4999f, 150},
      {32767.4f, 32767}, {-32768.5f, -32768}, {-32767.6f, -32768},
  };
  for (const auto& c : cases) EXPECT_EQ(round_to_whole(c.value), c.whole) << c.value;
}

TEST(RoundToWhole, OutsideSixteenBitsOverflows) {
  for (Extended value : std::initializer_list<Extended>{32767.5f, 32768.0f, -32768.6f, -40000.0f,
                                                        1e30f, Extended(1e30f) * 1e30f}) {
    EXPECT_EQ(raised_code([&] { round_to_whole(value); }), code::overflow) << value;
  }
}

// No stored value is an infinity or a NaN; a single that is one cannot enter an expression.
TEST(Extended, AnInfinityOrANaNSingleOverflowsWhereItComesIn) {
  for (float value :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
        std::numeric_limits<float>::quiet_NaN()}) {
    const Single stored = value;
    EXPECT_EQ(raised_code([&] { store(stored + 0); }), code::overflow) << value;
    EXPECT_EQ(raised_code([&] { round_to_whole(stored); }), code::overflow) << value;
    EXPECT_EQ(raised_code([&] { static_cast<void>(stored < 1); }), code::overflow) << value;
  }
}

TEST(Average, FollowsTheExtendedSumAndRoundsOnce) {
  EXPECT_EQ(average(150.0f, 1, 151.0f), 150);
  EXPECT_EQ(average(151.0f, 1, 152.0f), 152);
  // 150.1 and 150.9 as singles sum to exactly 301; 150.5 goes to 150.
  EXPECT_EQ(average(150.1f, 1, 150.9f), 150);
  // Only a 64-bit significand keeps 2^-50 beside 301, which lifts 150.5 to 151.
  EXPECT_EQ(average(0x1p-50f, 1, 301.0f), 151);
}

// The average of big weights: the nearest whole number in extended, ties to even, with no range,
// then stored as the nearest single.
TEST(NearestWhole, RoundsBeyondSixteenBitsAndIsStoredAsTheNearestSingle) {
  const float largest = std::numeric_limits<float>::max();
  struct Case {
    Extended value;
    float stored;
  } cases[] = {
      {80000.5f, 80000.0f},  // halves still go to the even neighbour
      {80001.5f, 80002.0f},
      {Extended(80000) + 0.4999f, 80000.0f},
      {-80000.5f, -80000.0f},
      {divide(240001, 3), 80000.0f},
      {32767.5f, 32768.0f},  // where the 16-bit rounding overflows
      {Extended(-32768) - 0.6f, -32769.0f},
      // Above 2^24 the whole number becomes the single nearest it: 16777217 lies halfway
      // between two singles and goes to the even one, 16777219 likewise.
      {16777217, 16777216.0f},
      {16777219, 16777220.0f},
      {Extended(16777218) + 0.6f, 16777220.0f},
      {1e30f, 1e30f},
      {largest, largest},
      {-largest, -largest},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(store(nearest_whole(c.value)).value(), c.stored) << c.stored;
  }
}

// Inside the 16-bit range the stored nearest whole number is exactly the 16-bit rounding's.
TEST(NearestWhole, InsideSixteenBitsItIsTheWholeNumberRounding) {
  const Extended lowest = -32768.5f;
  const Extended beyond = 32767.5f;
  int compared = 0;
  for (int eighths = -32768 * 8 - 4; eighths < 32767 * 8 + 4; ++eighths) {
    const Extended value = Extended(eighths) * 0.125f;
    for (const float nudge : {0.0f, 0x1p-40f, -0x1p-40f}) {
      const Extended near = value + nudge;
      if (near < lowest || near >= beyond) continue;
      ASSERT_EQ(store(nearest_whole(near)).value(), static_cast<float>(round_to_whole(near)))
          << eighths << " eighths and " << nudge;
      ++compared;
    }
  }
  EXPECT_GT(compared, 3 * 8 * 65535 - 3);
}

TEST(Store, RoundsToTheNearestSingleTiesToEven) {
  const Extended one = 1.0f;
  const Extended halfway_above_one = one + 0x1p-24f;  // between 1 and the next single
  EXPECT_EQ(store(halfway_above_one), 1.0f);
  EXPECT_EQ(store(one + 3 * Extended(0x1p-24f)), 1.0f + 0x1p-22f);  // halfway, up to the even one
  EXPECT_EQ(store(one + 0x1p-24f + 0x1p-60f), 1.0f + 0x1p-23f);
  EXPECT_EQ(store(Single{150.1f} + Single{150.9f}), 301.0f);
  // Below the smallest normal single: a denormal or zero of its sign, no error.
  EXPECT_EQ(store(0x1p-149f), 0x1p-149f);
  EXPECT_EQ(store(Extended(0x1p-149f) * 0.25f), 0.0f);
  EXPECT_TRUE(std::signbit(store(Extended(-0x1p-149f) * 0.25f).value()));
}

TEST(Store, BeyondTheLargestSingleOverflows) {
  const Extended largest = std::numeric_limits<float>::max();
  EXPECT_EQ(store(largest), std::numeric_limits<float>::max());
  // Less than half a last place above rounds back to the largest single.
  EXPECT_EQ(store(largest + 0x1p102f), std::numeric_limits<float>::max());
  for (Extended value : std::initializer_list<Extended>{largest + 0x1p103f, -(largest + 0x1p103f),
                                                        largest * 2, largest * largest}) {
    EXPECT_EQ(raised_code([&] { store(value); }), code::overflow) << value;
  }
}

TEST(Divide, ByZeroRaisesElevenAndZeroByZeroSix) {
  EXPECT_EQ(divide(1, 4), 0.25f);
  EXPECT_EQ(raised_code([] { divide(301, 0); }), code::division_by_zero);
  EXPECT_EQ(raised_code([] { divide(-1, -0.0f); }), code::division_by_zero);
  EXPECT_EQ(raised_code([] { divide(0, 0); }), code::overflow);
}

TEST(CountingLoop, EndsWithTheCounterOnePastTheLimit) {
  struct Case {
    Single start, limit;
    int passes;
    Single counter_after;
  } cases[] = {
      {1, 7000, 7000, 7001},  // the long busy wait
      {1, 2000, 2000, 2001},  // the short one
      {1, 0, 0, 1},           // a rewrite that keeps no weights
      {5, 5, 1, 6},
  };
  for (const auto& c : cases) {
    Single counter = -1;
    int passes = 0;
    counting_loop(counter, c.start, c.limit, [&] { ++passes; });
    EXPECT_EQ(passes, c.passes) << c.start << " to " << c.limit;
    EXPECT_EQ(counter, c.counter_after) << c.start << " to " << c.limit;
  }
}

TEST(CountingLoop, TakesTheLimitOnceAndCountsTheCounterTheBodySees) {
  Single limit = 3;
  Single counter = 0;
  std::vector<float> seen;
  counting_loop(counter, 1, limit, [&] {
    seen.push_back(counter.value());
    limit = 100;
  });
  EXPECT_EQ(seen, (std::vector<float>{1, 2, 3}));
  EXPECT_EQ(counter, 4);
}

TEST(WeightList, IndicesAreRoundedAndMustLieInZeroToFortyTwo) {
  WeightList list;
  list.entry(42) = 185.5f;
  list.entry(0) = 150;
  EXPECT_EQ(list.entry(41.6f), 185.5f);
  EXPECT_EQ(list.entry(42.5f), 185.5f);  // 42.5 goes to 42
  EXPECT_EQ(list.entry(-0.5f), 150);
  EXPECT_EQ(list.entry(1), 0);  // never written
  EXPECT_EQ(raised_code([&] { list.entry(43); }), code::subscript_out_of_range);
  EXPECT_EQ(raised_code([&] { list.entry(43.5f); }), code::subscript_out_of_range);
  EXPECT_EQ(raised_code([&] { list.entry(-1); }), code::subscript_out_of_range);
  EXPECT_EQ(raised_code([&] { list.entry(40000); }), code::overflow);
}

// The rules are the diary's own arithmetic: whatever rounding the floating-point unit is left
// in, they round to the nearest, ties to even.
TEST(Rounding, IsTheSameWhateverTheFloatingPointUnitIsSetTo) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO, FE_TONEAREST}) {
    ASSERT_EQ(std::fesetround(mode), 0);
    EXPECT_EQ(round_to_whole(2.5f), 2) << mode;
    EXPECT_EQ(store(Extended(1.0f) + 0x1p-30f), 1.0f) << mode;
    EXPECT_EQ(store(Extended(-1.0f) - 0x1p-30f), -1.0f) << mode;
    EXPECT_EQ(store(divide(1, 3)), 0x1.555556p-2f) << mode;
    EXPECT_EQ(average(150.1f, 1, 150.9f), 150) << mode;
  }
  std::fesetround(FE_TONEAREST);
}

}  // namespace
}  // namespace korvalto::errors
