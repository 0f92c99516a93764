#pragma once

#include <cstddef>
#include <cstdint>

// The entry point every fuzz target defines: libFuzzer calls it with each input it makes, and
// the corpus replay (replay_main.cpp) with each file of the corpus. It returns 0; a fault
// aborts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);
