#pragma once

#include <cstdio>
#include <cstdlib>

namespace korvalto::fuzz {

// A property every input must keep. A broken one aborts, which libFuzzer reports as a crash
// and saves the input that did it; the corpus replay fails the same way.
inline void check(bool holds, const char* property) {
  if (holds) return;
  std::fprintf(stderr, "fuzz check failed: %s\n", property);
  std::abort();
}

}  // namespace korvalto::fuzz
