// The printed number form and the numeric text syntax beside the standard library on the same
// values: std::to_chars and snprintf("%.7G") for the form (seven significant digits, as the
// form has), std::from_chars for the syntax. The values are weights as the diary keeps them
// (50 to 350 pounds in tenths) and singles spread over the whole range.
#include <benchmark/benchmark.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "files/numeric_syntax.h"
#include "files/printed_number.h"

namespace {

std::vector<float> values() {
  std::vector<float> all;
  for (int tenths = 500; tenths < 3500; tenths += 7) all.push_back(static_cast<float>(tenths) / 10);
  std::mt19937 random(1991);
  std::uniform_real_distribution<float> mantissa(1, 10);
  std::uniform_int_distribution<int> power(-12, 30);
  for (int i = 0; i < 500; ++i) {
    all.push_back(mantissa(random) * std::pow(10.0f, static_cast<float>(power(random))));
  }
  return all;
}

const std::vector<float>& numbers() {
  static const std::vector<float> all = values();
  return all;
}

// The same values as text, as the form prints them less its sign and trailing space, which
// both readers take.
const std::vector<std::string>& texts() {
  static const std::vector<std::string> all = [] {
    std::vector<std::string> made;
    for (const float value : numbers()) {
      char text[32];
      const auto end = std::to_chars(text, text + sizeof text, value).ptr;
      made.emplace_back(text, end);
    }
    return made;
  }();
  return all;
}

void printed_number_form(benchmark::State& state) {
  for (auto _ : state) {
    for (const float value : numbers()) {
      benchmark::DoNotOptimize(korvalto::files::printed_number(value));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers().size()));
}
BENCHMARK(printed_number_form);

void to_chars_general_7(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    for (const float value : numbers()) {
      benchmark::DoNotOptimize(
          std::to_chars(text, text + sizeof text, value, std::chars_format::general, 7));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers().size()));
}
BENCHMARK(to_chars_general_7);

void snprintf_7G(benchmark::State& state) {
  char text[32];
  for (auto _ : state) {
    for (const float value : numbers()) {
      benchmark::DoNotOptimize(std::snprintf(text, sizeof text, "%.7G", value));
      benchmark::ClobberMemory();
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(numbers().size()));
}
BENCHMARK(snprintf_7G);

void numeric_syntax(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : texts()) {
      benchmark::DoNotOptimize(korvalto::files::scan_number(text));
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts().size()));
}
BENCHMARK(numeric_syntax);

void from_chars_float(benchmark::State& state) {
  for (auto _ : state) {
    for (const std::string& text : texts()) {
      float value = 0;
      benchmark::DoNotOptimize(std::from_chars(text.data(), text.data() + text.size(), value));
      benchmark::DoNotOptimize(value);
    }
  }
  state.SetItemsProcessed(state.iterations() * static_cast<long>(texts().size()));
}
BENCHMARK(from_chars_float);

}  // namespace

BENCHMARK_MAIN();
