#pragma once

#include <filesystem>
#include <string>
#include <vector>

namespace korvalto::layering {

// The folders of src/ depend on each other one way only:
//   diary -> long_view -> console -> files -> errors -> platform
// A folder includes its own headers and those of the folders below it. The Linux layer
// (platform/linux) includes the platform's interfaces and itself, and no folder but it includes
// it; only main.cpp, which puts the program together, includes everything. Outside the Linux
// layer nothing includes a header of the operating system or of a C library: every <...>
// include there is a C++ standard header, which has no ".h".
//
// The #include lines of every source under `source_root` that break these rules, each as
// "file: include".
std::vector<std::string> layering_faults(const std::filesystem::path& source_root);

}  // namespace korvalto::layering
