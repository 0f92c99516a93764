// The printed number form over singles' bit patterns, each compared with the reference form
// and read back (printed_form_check.h); an infinity or a NaN must raise 6.
//   printed_number_sweep --stride N [--jobs J]: both signs, every exponent, the mantissas
//       0, N, 2N, ... and the largest, and the singles around the 7-digit rounding boundaries
//       of every power of ten;
//   printed_number_sweep --all [--jobs J]: all 2^32 patterns.
// Prints the first faults and a count, and fails when there is any.
#include <algorithm>
#include <atomic>
#include <bit>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <limits>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "errors/raised_error.h"
#include "files/printed_number.h"
#include "printed_form_check.h"
#include "strided_patterns.h"

namespace korvalto::fuzz {
namespace {

constexpr int faults_shown = 20;

std::atomic<std::uint64_t> fault_count{0};
std::mutex report_lock;

void report(std::uint32_t bits, const std::string& form, const std::string& fault) {
  if (fault_count.fetch_add(1) >= faults_shown) return;
  const std::lock_guard<std::mutex> hold(report_lock);
  std::printf("bits %08x (%.9g) print as \"%s\": %s\n", static_cast<unsigned>(bits),
              static_cast<double>(std::bit_cast<float>(bits)), form.c_str(), fault.c_str());
}

void check_pattern(std::uint32_t bits) {
  const float value = std::bit_cast<float>(bits);
  std::string form;
  std::uint16_t code = 0;
  try {
    form = files::printed_number(value);
  } catch (const errors::RaisedError& raised) {
    code = raised.code();
  }
  if (!std::isfinite(value)) {
    if (code != errors::code::overflow) report(bits, form, "an infinity or a NaN does not raise 6");
    return;
  }
  if (code != 0) return report(bits, form, "raises " + std::to_string(code));
  std::string fault = printed_form_fault(value, form);
  if (fault.empty()) {
    const std::string reference = reference_printed_form(value);
    if (form != reference) fault = "the reference form is \"" + reference + "\"";
  }
  if (!fault.empty()) report(bits, form, fault);
}

// Checks pattern(0) to pattern(count - 1), spread over `jobs` threads.
void sweep(std::uint64_t count, const std::function<std::uint32_t(std::uint64_t)>& pattern,
           unsigned jobs) {
  std::vector<std::thread> threads;
  for (unsigned job = 0; job < jobs; ++job) {
    threads.emplace_back([&, job] {
      for (std::uint64_t i = job; i < count; i += jobs) check_pattern(pattern(i));
    });
  }
  for (std::thread& thread : threads) thread.join();
}

}  // namespace
}  // namespace korvalto::fuzz

int main(int argc, char** argv) {
  using namespace korvalto::fuzz;
  std::uint32_t stride = 0;
  bool all = false;
  unsigned jobs = std::max(1u, std::thread::hardware_concurrency());
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--all") {
      all = true;
    } else if (argument == "--stride" && i + 1 < argc) {
      stride = static_cast<std::uint32_t>(std::strtoul(argv[++i], nullptr, 10));
    } else if (argument == "--jobs" && i + 1 < argc) {
      jobs = std::max(1u, static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10)));
    } else {
      std::fprintf(stderr, "usage: %s --stride N | --all [--jobs J]\n", argv[0]);
      return 2;
    }
  }
  if (!all && stride == 0) {
    std::fprintf(stderr, "usage: %s --stride N | --all [--jobs J]\n", argv[0]);
    return 2;
  }

  const auto started = std::chrono::steady_clock::now();
  std::uint64_t checked = 0;
  if (all) {
    checked = std::uint64_t{1} << 32;
    sweep(
        checked, [](std::uint64_t i) { return static_cast<std::uint32_t>(i); }, jobs);
  } else {
    const StridedPatterns strided(stride);
    sweep(
        strided.size(), [&](std::uint64_t i) { return strided[i]; }, jobs);
    const std::vector<std::uint32_t> boundaries = rounding_boundaries();
    sweep(
        boundaries.size(), [&](std::uint64_t i) { return boundaries[i]; }, jobs);
    checked = strided.size() + boundaries.size();
  }
  const double seconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const std::uint64_t faults = fault_count.load();
  std::printf("%llu patterns checked in %.1f s: %llu faults\n",
              static_cast<unsigned long long>(checked), seconds,
              static_cast<unsigned long long>(faults));
  return faults == 0 ? 0 : 1;
}
