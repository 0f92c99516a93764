#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "errors/number_types.h"

namespace korvalto::fuzz {

using errors::Extended;
using errors::Single;

// An operation's result, or the error it raised (code not 0).
struct ExtendedOutcome {
  Extended value;
  std::uint16_t code = 0;
};
struct SingleOutcome {
  std::uint32_t bits = 0;  // the stored single's bit pattern
  std::uint16_t code = 0;
};
struct WholeOutcome {
  int whole = 0;
  std::uint16_t code = 0;
};

// What the numeric rules make of two operands: each operation of two, and each of one on the
// left operand (every operand is the left one of some pair).
struct PairResults {
  Extended sum, difference, product;
  ExtendedOutcome quotient;  // divide(): 11 or 6 for a zero divisor
  int order = 0;             // -1, 0 or 1 as left is below, equal to or above right
  SingleOutcome stored;      // store(left)
  SingleOutcome stored_sum;  // store(left + right), the diary's most common step
  Extended nearest;          // nearest_whole(left)
  WholeOutcome whole;        // round_to_whole(left), when left is below 2^20 (see below)
};

// Whether round_to_whole() of `value` is among the results: only below 2^20 in magnitude, as
// far beyond 16 bits as is worth asking, since the error it raises above them would take most
// of the time of a run.
bool whole_number_asked(Extended value);

// A day's figures: the stored weights summed one by one into a stored sum and counted into a
// stored count, as the history scan does, then the report's average of them and today's.
struct WeighIns {
  std::vector<Single> stored;
  Single today;
};
struct WeighInResults {
  std::vector<SingleOutcome> sums;  // the stored sum after each weight
  SingleOutcome count;
  WholeOutcome average;
};

// The diary's own arithmetic.
PairResults diary_results(Extended left, Extended right);
WeighInResults diary_results(const WeighIns& day);

// Every bit of a value, the sign of a zero included.
bool same_bits(Extended left, Extended right);
// Which results differ, by name, with both values; empty when none does.
std::string differences(const PairResults& diary, const PairResults& reference);
std::string differences(const WeighInResults& diary, const WeighInResults& reference);
// The results as bytes, the same on every CPU, for a digest.
void append_bytes(std::string& bytes, const PairResults& results);
void append_bytes(std::string& bytes, const WeighInResults& results);

// Operands drawn from a fixed seed, set by set: each set makes its `count` operands from a
// generator seeded by its own name, so that every CPU sees the same ones.
struct OperandPair {
  Extended left, right;
};
struct PairSet {
  const char* name;
  std::size_t count;
  std::function<OperandPair(std::mt19937_64&, std::size_t index)> make;
};
struct WeighInSet {
  const char* name;
  std::size_t count;
  std::function<WeighIns(std::mt19937_64&, std::size_t index)> make;
};
// `scale` divides the counts of the random sets (the rules' own cases stay whole), for the
// slower sanitizer builds and emulators.
std::vector<PairSet> pair_sets(std::size_t scale = 1);
std::vector<WeighInSet> weigh_in_sets(std::size_t scale = 1);
std::mt19937_64 generator_of(const char* set_name);

}  // namespace korvalto::fuzz
