#pragma once

#include <bit>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <vector>

namespace korvalto::fuzz {

// Singles' bit patterns over every exponent of both signs, a stride of mantissas apart: the
// sweep of the printed number form, and the results compared between CPUs.
class StridedPatterns {
 public:
  explicit StridedPatterns(std::uint32_t stride)
      : stride_(stride), per_exponent_((mantissa_count - 1) / stride + 2) {}

  // Per exponent and sign (512 of them): the mantissas 0, stride, 2 stride, ... and the
  // largest one.
  std::uint64_t size() const { return 2 * 256 * per_exponent_; }
  std::uint64_t per_exponent() const { return per_exponent_; }
  std::uint32_t operator[](std::uint64_t index) const {
    const auto upper = static_cast<std::uint32_t>(index / per_exponent_);  // sign and exponent
    const std::uint64_t step = index % per_exponent_;
    const auto mantissa =
        static_cast<std::uint32_t>(step == per_exponent_ - 1 ? mantissa_count - 1 : step * stride_);
    return (upper << 23) | mantissa;
  }

 private:
  static constexpr std::uint32_t mantissa_count = 1u << 23;
  std::uint32_t stride_;
  std::uint64_t per_exponent_;
};

// The singles nearest to the values where the 7 digits round another way: d.dddddd5 x 10^k,
// 9.9999995 x 10^k (which rounds up to the next power), and the powers of ten themselves; each
// with its neighbours and of both signs. The nearest single is the C library's correctly
// rounded reading of the decimal text, the same on every CPU.
inline std::vector<std::uint32_t> rounding_boundaries() {
  std::vector<std::uint32_t> patterns;
  const char* boundaries[] = {"1", "1.0000005", "1.2345675", "5.0000005", "9.9999995"};
  for (int power = -46; power <= 38; ++power) {
    for (const char* boundary : boundaries) {
      char text[32];
      std::snprintf(text, sizeof text, "%se%d", boundary, power);
      const float nearest = std::strtof(text, nullptr);
      for (const float value : {std::nextafter(nearest, 0.0f), nearest,
                                std::nextafter(nearest, std::numeric_limits<float>::max())}) {
        const auto bits = std::bit_cast<std::uint32_t>(value);
        patterns.push_back(bits);
        patterns.push_back(bits ^ 0x80000000u);
      }
    }
  }
  return patterns;
}

}  // namespace korvalto::fuzz
