// The numeric rules' results and the printed number form, as digests that every CPU must
// print alike: the build for another CPU runs this under its emulator and its lines are
// compared with this machine's (tests/cross).
//   numeric_results [--scale N] [--stride N]
// prints, for each set of operands of extended_cases.h (its random sets divided by N), a
// digest of every operation's results a chunk of operands at a time; then for each sign and
// exponent of the singles a stride of mantissas apart, and for the 7-digit rounding
// boundaries, a digest of the printed forms and of the numeric syntax's reading of them.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "errors/raised_error.h"
#include "extended_cases.h"
#include "files/numeric_syntax.h"
#include "files/printed_number.h"
#include "strided_patterns.h"

namespace korvalto::fuzz {
namespace {

constexpr std::size_t chunk = 1 << 16;

// FNV-1a, 64 bits.
class Digest {
 public:
  void add(std::string_view bytes) {
    for (const char byte : bytes) {
      value_ ^= static_cast<unsigned char>(byte);
      value_ *= 0x100000001b3u;
    }
  }
  unsigned long long value() const { return value_; }

 private:
  unsigned long long value_ = 0xcbf29ce484222325u;
};

// Runs `count` cases through `digest_one`, printing a digest line for each chunk of them.
template <class DigestOne>
void print_chunks(const char* kind, const char* name, std::size_t count, DigestOne digest_one) {
  Digest digest;
  for (std::size_t i = 0; i < count; ++i) {
    digest_one(i, digest);
    if ((i + 1) % chunk == 0 || i + 1 == count) {
      std::printf("%s \"%s\" %zu %016llx\n", kind, name, i / chunk, digest.value());
      digest = Digest();
    }
  }
}

// The printed form of the single, or the error it raises, and the syntax's reading of the form.
void add_printed(std::uint32_t bits, Digest& digest) {
  try {
    const std::string form = files::printed_number(std::bit_cast<float>(bits));
    digest.add(form);
    const float read_back = files::scan_number(form).value;
    const auto read_bits = std::bit_cast<std::uint32_t>(read_back);
    digest.add(std::string_view(reinterpret_cast<const char*>(&read_bits), sizeof read_bits));
  } catch (const errors::RaisedError& raised) {
    digest.add("error " + std::to_string(raised.code()));
  }
  digest.add("\n");
}

}  // namespace
}  // namespace korvalto::fuzz

int main(int argc, char** argv) {
  using namespace korvalto::fuzz;
  std::size_t scale = 1;
  std::uint32_t stride = 2053;
  for (int i = 1; i < argc; i += 2) {
    const std::string_view option = argv[i];
    // An option without its number is refused as one of 0.
    const unsigned long value = i + 1 < argc ? std::strtoul(argv[i + 1], nullptr, 10) : 0;
    if (option == "--scale" && value > 0) {
      scale = value;
    } else if (option == "--stride" && value > 0) {
      stride = static_cast<std::uint32_t>(value);
    } else {
      std::fprintf(stderr, "usage: %s [--scale N] [--stride N]\n", argv[0]);
      return 2;
    }
  }

  for (const PairSet& set : pair_sets(scale)) {
    std::mt19937_64 random = generator_of(set.name);
    print_chunks("pairs", set.name, set.count, [&](std::size_t i, Digest& digest) {
      const OperandPair pair = set.make(random, i);
      std::string bytes;
      append_bytes(bytes, diary_results(pair.left, pair.right));
      digest.add(bytes);
    });
  }
  for (const WeighInSet& set : weigh_in_sets(scale)) {
    std::mt19937_64 random = generator_of(set.name);
    print_chunks("days", set.name, set.count, [&](std::size_t i, Digest& digest) {
      std::string bytes;
      append_bytes(bytes, diary_results(set.make(random, i)));
      digest.add(bytes);
    });
  }

  const StridedPatterns strided(stride);
  for (std::uint64_t start = 0; start < strided.size(); start += strided.per_exponent()) {
    Digest digest;
    for (std::uint64_t i = start; i < start + strided.per_exponent(); ++i) {
      add_printed(strided[i], digest);
    }
    const std::uint32_t upper = strided[start] >> 23;
    std::printf("printed sign %u exponent %u %016llx\n", upper >> 8, upper & 0xFF, digest.value());
  }
  Digest boundaries;
  for (const std::uint32_t bits : rounding_boundaries()) add_printed(bits, boundaries);
  std::printf("printed rounding boundaries %016llx\n", boundaries.value());
  return 0;
}
