#pragma once

#include <filesystem>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace korvalto::layering {

// Which folder of src/ may include which: each folder (its path below src/, such as
// "platform/terminal") with the folders whose headers its sources may include, its own aside.
// A folder holds the files of its sub-folders that are not folders of the table themselves
// (the Linux layer's terminal/, files/, sound/ and process/ are the Linux layer).
using LayerTable = std::map<std::string, std::set<std::string>>;

// The table as the build declares it: entries "folder:included,included" apart by spaces, an
// entry that includes nothing ending at its colon ("platform:").
LayerTable parse_layer_table(std::string_view text);

// The #include lines of every source under `source_root` that break `table`, each as "file:
// include":
// - a folder includes its own headers and those of the folders the table gives it;
// - the files at the top of src/ (main.cpp, gate_main.cpp) put the programs together and
//   include anything; a file in a folder the table does not hold includes nothing;
// - outside the Linux layer (platform/linux) nothing includes a header of the operating system
//   or of a C library: every <...> include there is a C++ standard header, which has no ".h".
std::vector<std::string> layering_faults(const std::filesystem::path& source_root,
                                         const LayerTable& table);

// The include graph of the sources under `source_root`, folder by folder of `table`: the other
// folders whose headers each one's sources include. Includes into no folder of the table are
// left out, as are the files at the top.
LayerTable include_graph(const std::filesystem::path& source_root, const LayerTable& table);

// The folders of `table` in an order in which each comes after every folder it includes;
// nothing when the folders include each other round in a circle (or include a folder the
// table does not hold).
std::optional<std::vector<std::string>> layer_order(const LayerTable& table);

}  // namespace korvalto::layering
