#include "extended_cases.h"

#include <bit>
#include <cstdio>
#include <limits>
#include <string_view>

#include "errors/numeric_rules.h"
#include "errors/raised_error.h"
#include "files/numeric_syntax.h"

namespace korvalto::fuzz {

namespace {

using errors::RaisedError;

template <class Operation>
ExtendedOutcome extended_outcome(Operation operation) {
  try {
    return {operation(), 0};
  } catch (const RaisedError& raised) {
    return {Extended(), raised.code()};
  }
}

template <class Operation>
SingleOutcome single_outcome(Operation operation) {
  try {
    return {std::bit_cast<std::uint32_t>(operation().value()), 0};
  } catch (const RaisedError& raised) {
    return {0, raised.code()};
  }
}

template <class Operation>
WholeOutcome whole_outcome(Operation operation) {
  try {
    return {operation(), 0};
  } catch (const RaisedError& raised) {
    return {0, raised.code()};
  }
}

std::string shown(Extended value) {
  char text[64];
  std::snprintf(text, sizeof text, "%s0x%016llxp%d", value.negative() ? "-" : "+",
                static_cast<unsigned long long>(value.significand()), value.exponent() - 63);
  return text;
}
std::string shown(const ExtendedOutcome& outcome) {
  return outcome.code != 0 ? "error " + std::to_string(outcome.code) : shown(outcome.value);
}
std::string shown(const SingleOutcome& outcome) {
  char text[32];
  std::snprintf(text, sizeof text, "single %08x", static_cast<unsigned>(outcome.bits));
  return outcome.code != 0 ? "error " + std::to_string(outcome.code) : text;
}
std::string shown(const WholeOutcome& outcome) {
  return outcome.code != 0 ? "error " + std::to_string(outcome.code)
                           : std::to_string(outcome.whole);
}

bool same(const ExtendedOutcome& left, const ExtendedOutcome& right) {
  return left.code == right.code && (left.code != 0 || same_bits(left.value, right.value));
}
bool same(const SingleOutcome& left, const SingleOutcome& right) {
  return left.code == right.code && left.bits == right.bits;
}
bool same(const WholeOutcome& left, const WholeOutcome& right) {
  return left.code == right.code && left.whole == right.whole;
}
bool same(Extended left, Extended right) {
  return same_bits(left, right);
}
bool same(int left, int right) {
  return left == right;
}
std::string shown(int value) {
  return std::to_string(value);
}

template <class Value>
void compare(std::string& found, const char* name, const Value& diary, const Value& reference) {
  if (same(diary, reference)) return;
  found += std::string(name) + ": " + shown(diary) + ", not " + shown(reference) + "; ";
}

void append_number(std::string& bytes, std::uint64_t value, int byte_count) {
  for (int i = 0; i < byte_count; ++i) bytes += static_cast<char>((value >> (8 * i)) & 0xFF);
}
void append(std::string& bytes, Extended value) {
  append_number(bytes, value.negative() ? 1 : 0, 1);
  append_number(bytes, static_cast<std::uint32_t>(value.exponent()), 4);
  append_number(bytes, value.significand(), 8);
}
void append(std::string& bytes, const ExtendedOutcome& outcome) {
  append(bytes, outcome.value);
  append_number(bytes, outcome.code, 2);
}
void append(std::string& bytes, const SingleOutcome& outcome) {
  append_number(bytes, outcome.bits, 4);
  append_number(bytes, outcome.code, 2);
}
void append(std::string& bytes, const WholeOutcome& outcome) {
  append_number(bytes, static_cast<std::uint32_t>(outcome.whole), 4);
  append_number(bytes, outcome.code, 2);
}

// Uniform random bits, taken straight from the generator (whose sequence the language fixes),
// so that every CPU and library draws the same numbers.
std::uint64_t bits_of(std::mt19937_64& random, int count) {
  return count == 0 ? 0 : random() >> (64 - count);
}
// A whole number from `low` to `high`.
int between(std::mt19937_64& random, int low, int high) {
  return low + static_cast<int>(random() % static_cast<std::uint64_t>(high - low + 1));
}
bool coin(std::mt19937_64& random) {
  return (random() >> 63) != 0;
}
float single_of(std::uint32_t bits) {
  return std::bit_cast<float>(bits);
}
// The bit pattern of any finite single, of every exponent.
std::uint32_t any_finite_single(std::mt19937_64& random) {
  const auto sign = static_cast<std::uint32_t>(bits_of(random, 1)) << 31;
  const auto biased = static_cast<std::uint32_t>(between(random, 0, 254)) << 23;
  return sign | biased | static_cast<std::uint32_t>(bits_of(random, 23));
}
// The bit pattern of a denormal single.
std::uint32_t denormal_single(std::mt19937_64& random) {
  const auto sign = static_cast<std::uint32_t>(bits_of(random, 1)) << 31;
  // As many of the fraction's leading bits zero as not, so that every size of denormal comes.
  return sign | static_cast<std::uint32_t>(bits_of(random, between(random, 1, 23)));
}
Extended any_single_operand(std::mt19937_64& random) {
  return single_of(any_finite_single(random));
}

// A single with at most four significant bits, 2^exponent at its last: the products and sums
// of such singles land exactly on halves of a last place.
Extended short_single(std::mt19937_64& random, int exponent) {
  const auto odd = static_cast<std::uint64_t>(2 * between(random, 0, 7) + 1);
  return Extended::from_parts(coin(random), exponent + 63, odd);
}

// A value with a full random 64-bit significand and its exponent from low to high.
Extended full_significand(std::mt19937_64& random, int low, int high) {
  // One draw a statement: the order of a call's arguments is the compiler's choice.
  const bool negative = coin(random);
  const int exponent = between(random, low, high);
  return Extended::from_parts(negative, exponent, random() | 0x8000000000000000u);
}

// The largest single, (2^24 - 1) x 2^104, and the values around the half of its last place.
Extended near_largest_single(std::mt19937_64& random) {
  const std::uint64_t largest_significand = 0xFFFFFF0000000000u;
  switch (between(random, 0, 3)) {
    case 0:  // a single of the top exponent
      return single_of(0x7F000000u | static_cast<std::uint32_t>(bits_of(random, 23)));
    case 1:  // within a few units of the last bit of the largest single's half place
      return Extended::from_parts(false, 127,
                                  largest_significand + 0x8000000000u - 8 + bits_of(random, 4));
    case 2:  // the largest single or its neighbours below
      return single_of(0x7F7FFFFFu - static_cast<std::uint32_t>(bits_of(random, 3)));
    default:  // a full significand of the top exponent
      return full_significand(random, 127, 128);
  }
}

std::vector<OperandPair> rules_pairs() {
  const float largest = std::numeric_limits<float>::max();
  const Extended one = 1.0f;
  std::vector<OperandPair> pairs = {
      // Averages of the report, and the whole-number rounding's halves and range.
      {Extended(150.0f) + 151.0f, 2},
      {Extended(151.0f) + 152.0f, 2},
      {Extended(150.1f) + 150.9f, 2},
      {Extended(0x1p-50f) + 301.0f, 2},
      {0.5f, 1},
      {1.5f, 1},
      {2.5f, 1},
      {-0.5f, 1},
      {-1.5f, 1},
      {150.5f, 1},
      {151.5f, 1},
      {150.4999f, 1},
      {32767.4f, 1},
      {32767.5f, 1},
      {32768.0f, 1},
      {-32768.5f, 1},
      {-32768.6f, 1},
      {-32767.6f, 1},
      {-40000.0f, 1},
      {1e30f, 1},
      // Storing: ties between singles, denormals, the edge of the range.
      {one, 0x1p-24f},
      {one, 3 * Extended(0x1p-24f)},
      {one + 0x1p-24f, 0x1p-60f},
      {150.1f, 150.9f},
      {0x1p-149f, 0.25f},
      {-0x1p-149f, 0.25f},
      {largest, 0x1p102f},
      {largest, 0x1p103f},
      {-largest, -0x1p103f},
      {largest, largest},
      // Division.
      {1, 4},
      {301, 0},
      {-1, -0.0f},
      {0, 0},
      {1, 3},
      // The weight list's indices.
      {41.6f, 1},
      {42.5f, 1},
      {43.5f, 1},
      {40000, 1},
      // Counting by one where a single stops counting.
      {16777215, 1},
      {16777216, 1},
  };
  // Every step of the busy waits' counting, 1 to 7001.
  for (int counter = 0; counter <= 7001; ++counter) pairs.push_back({counter, 1});
  return pairs;
}

std::vector<WeighIns> rules_days() {
  std::vector<WeighIns> days = {
      {{150.0f}, 151.0f},     {{151.0f}, 152.0f},     {{150.1f}, 150.9f},
      {{0x1p-50f}, 301.0f},   {{32767.0f}, 32768.0f},  // an average of 32767.5 overflows
      {{32767.5f}, 32767.5f}, {{}, 180.0f},           {{150.1f}, 150.1f},
  };
  WeighIns full_history;  // the most weights a history holds
  for (int i = 0; i < 42; ++i) full_history.stored.push_back(180.5f - 0.1f * static_cast<float>(i));
  full_history.today = 175.3f;
  days.push_back(full_history);
  return days;
}

// A weight typed as the diary reads it: tenths of a pound from 50 to 350, through the numeric
// text syntax.
Single typed_weight(std::mt19937_64& random) {
  const int tenths = between(random, 500, 3500);
  const std::string text = std::to_string(tenths / 10) + "." + std::to_string(tenths % 10);
  return files::scan_number(text).value;
}

// A single from 32 to 512 with any fraction: weights of any precision.
Single any_weight(std::mt19937_64& random) {
  const auto biased = static_cast<std::uint32_t>(between(random, 132, 135));
  return single_of(biased << 23 | static_cast<std::uint32_t>(bits_of(random, 23)));
}

// Stored weights and a weight today whose average falls exactly on a half: whole stored
// weights, and today's the half or whole that brings the sum to (2k + 1) x count / 2.
WeighIns average_on_a_half(std::mt19937_64& random) {
  WeighIns day;
  const int stored = between(random, 1, 42);
  long sum = 0;
  for (int i = 0; i < stored; ++i) {
    const int weight = between(random, 50, 350);
    sum += weight;
    day.stored.push_back(static_cast<float>(weight));
  }
  const long count = stored + 1;
  const long k = sum / stored + between(random, -3, 3);
  const long twice_today = (2 * k + 1) * count - 2 * sum;
  day.today = static_cast<float>(twice_today) / 2;
  return day;
}

}  // namespace

PairResults diary_results(Extended left, Extended right) {
  PairResults results;
  results.sum = left + right;
  results.difference = left - right;
  results.product = left * right;
  results.quotient = extended_outcome([&] { return errors::divide(left, right); });
  results.order = left < right ? -1 : (left == right ? 0 : 1);
  results.stored = single_outcome([&] { return errors::store(left); });
  results.stored_sum = single_outcome([&] { return errors::store(left + right); });
  results.nearest = errors::nearest_whole(left);
  if (whole_number_asked(left)) {
    results.whole = whole_outcome([&] { return int{errors::round_to_whole(left)}; });
  }
  return results;
}

WeighInResults diary_results(const WeighIns& day) {
  WeighInResults results;
  Single sum = 0;
  Single count = 0;
  for (const Single weight : day.stored) {
    results.count = single_outcome([&] { return count = errors::store(count + 1); });
    results.sums.push_back(single_outcome([&] { return sum = errors::store(sum + weight); }));
    if (results.sums.back().code != 0) return results;
  }
  results.average = whole_outcome(
      [&] { return int{errors::round_to_whole(errors::divide(sum + day.today, count + 1))}; });
  return results;
}

bool whole_number_asked(Extended value) {
  return value.exponent() < 20;
}

bool same_bits(Extended left, Extended right) {
  return left.negative() == right.negative() && left.exponent() == right.exponent() &&
         left.significand() == right.significand();
}

std::string differences(const PairResults& diary, const PairResults& reference) {
  std::string found;
  compare(found, "sum", diary.sum, reference.sum);
  compare(found, "difference", diary.difference, reference.difference);
  compare(found, "product", diary.product, reference.product);
  compare(found, "quotient", diary.quotient, reference.quotient);
  compare(found, "order", diary.order, reference.order);
  compare(found, "stored", diary.stored, reference.stored);
  compare(found, "stored sum", diary.stored_sum, reference.stored_sum);
  compare(found, "nearest whole", diary.nearest, reference.nearest);
  compare(found, "whole number", diary.whole, reference.whole);
  return found;
}

std::string differences(const WeighInResults& diary, const WeighInResults& reference) {
  std::string found;
  if (diary.sums.size() != reference.sums.size()) found += "the number of sums differs; ";
  for (std::size_t i = 0; i < diary.sums.size() && i < reference.sums.size(); ++i) {
    compare(found, ("sum " + std::to_string(i + 1)).c_str(), diary.sums[i], reference.sums[i]);
  }
  compare(found, "count", diary.count, reference.count);
  compare(found, "average", diary.average, reference.average);
  return found;
}

void append_bytes(std::string& bytes, const PairResults& results) {
  append(bytes, results.sum);
  append(bytes, results.difference);
  append(bytes, results.product);
  append(bytes, results.quotient);
  append_number(bytes, static_cast<std::uint8_t>(results.order), 1);
  append(bytes, results.stored);
  append(bytes, results.stored_sum);
  append(bytes, results.nearest);
  append(bytes, results.whole);
}

void append_bytes(std::string& bytes, const WeighInResults& results) {
  append_number(bytes, results.sums.size(), 1);
  for (const SingleOutcome& sum : results.sums) append(bytes, sum);
  append(bytes, results.count);
  append(bytes, results.average);
}

std::mt19937_64 generator_of(const char* set_name) {
  // The name's bytes as the seed: a set's operands do not change when another set is added.
  std::seed_seq seed(set_name, set_name + std::string_view(set_name).size());
  return std::mt19937_64(seed);
}

std::vector<PairSet> pair_sets(std::size_t scale) {
  const auto scaled = [scale](std::size_t count) { return count / scale; };
  const std::vector<OperandPair> rules = rules_pairs();
  return {
      {"random singles of every exponent", scaled(1'000'000),
       [](std::mt19937_64& random, std::size_t) {
         return OperandPair{any_single_operand(random), any_single_operand(random)};
       }},
      {"singles of a few bits", scaled(400'000),
       [](std::mt19937_64& random, std::size_t) {
         const int exponent = between(random, -140, 100);
         const Extended right = coin(random)
                                    ? short_single(random, exponent + between(random, -30, 30))
                                    : any_single_operand(random);
         return OperandPair{short_single(random, exponent), right};
       }},
      {"ties at the 64th bit", scaled(400'000),
       [](std::mt19937_64& random, std::size_t) {
         // Half of the left operand's last place, give or take a bit: exactly (a short
         // single), a hair above or below it (bits far below the left operand's last place), or
         // with a full significand. The sums and differences land on or next to halves.
         const int exponent = between(random, -140, 140);
         const std::uint64_t significand =
             between(random, 0, 7) == 0 ? 0x8000000000000000u : random() | 0x8000000000000000u;
         const Extended left = Extended::from_parts(coin(random), exponent, significand);
         const int half_place = exponent - 64 + between(random, -1, 1);
         const bool negative = coin(random);
         Extended right;
         switch (between(random, 0, 3)) {
           case 0:
             right = short_single(random, half_place);
             break;
           case 1:  // above: 2^half_place and a few bits at the far end
             right =
                 Extended::from_parts(negative, half_place,
                                      0x8000000000000000u | bits_of(random, between(random, 1, 8)));
             break;
           case 2:  // below: all ones under 2^half_place, less a few at the far end
             right = Extended::from_parts(negative, half_place - 1,
                                          ~bits_of(random, between(random, 0, 8)));
             break;
           default:
             right = full_significand(random, half_place, half_place);
         }
         return OperandPair{left, right};
       }},
      {"denormal singles", scaled(300'000),
       [](std::mt19937_64& random, std::size_t index) {
         const Extended left = single_of(denormal_single(random));
         const Extended right =
             index % 2 == 0 ? single_of(denormal_single(random)) : any_single_operand(random);
         return OperandPair{left, right};
       }},
      {"zeros of either sign", scaled(40'000),
       [](std::mt19937_64& random, std::size_t index) {
         const Extended zero = coin(random) ? -0.0f : 0.0f;
         const Extended other = index % 4 == 0   ? Extended(coin(random) ? -0.0f : 0.0f)
                                : index % 4 == 1 ? full_significand(random, -200, 200)
                                                 : any_single_operand(random);
         return index % 2 == 0 ? OperandPair{zero, other} : OperandPair{other, zero};
       }},
      {"the largest singles", scaled(300'000),
       [](std::mt19937_64& random, std::size_t) {
         const Extended left = near_largest_single(random);
         const Extended right = coin(random) ? near_largest_single(random)
                                             : short_single(random, between(random, 98, 106));
         return OperandPair{left, right};
       }},
      {"full significands", scaled(1'000'000),
       [](std::mt19937_64& random, std::size_t index) {
         const Extended left = full_significand(random, -300, 300);
         // Half of them near each other, where sums and differences mix their bits.
         const Extended right =
             index % 2 == 0 ? full_significand(random, left.exponent() - 70, left.exponent() + 70)
                            : full_significand(random, -300, 300);
         return OperandPair{left, right};
       }},
      {"the rules' own cases", rules.size(),
       [rules](std::mt19937_64&, std::size_t index) { return rules[index]; }},
  };
}

std::vector<WeighInSet> weigh_in_sets(std::size_t scale) {
  const auto scaled = [scale](std::size_t count) { return count / scale; };
  const std::vector<WeighIns> rules = rules_days();
  const auto history_of = [](std::mt19937_64& random, Single (*weight)(std::mt19937_64&)) {
    WeighIns day;
    const int stored = between(random, 0, 42);
    for (int i = 0; i < stored; ++i) day.stored.push_back(weight(random));
    day.today = weight(random);
    return day;
  };
  return {
      {"typed weights", scaled(50'000),
       [history_of](std::mt19937_64& random, std::size_t) {
         return history_of(random, typed_weight);
       }},
      {"weights of any precision", scaled(50'000),
       [history_of](std::mt19937_64& random, std::size_t) {
         return history_of(random, any_weight);
       }},
      {"averages on a half", scaled(50'000),
       [](std::mt19937_64& random, std::size_t) { return average_on_a_half(random); }},
      {"the rules' own days", rules.size(),
       [rules](std::mt19937_64&, std::size_t index) { return rules[index]; }},
  };
}

}  // namespace korvalto::fuzz
