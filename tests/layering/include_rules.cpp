/*
 * Holds the #include lines of a source tree against a table of which folder may include which.
 * parse_layer_table makes the table from text. layering_faults and include_graph both walk the
 * tree through for_each_include and place the two ends of an include with folder_of; one lists the
 * breaches, the other gathers the folder pairs in use. layer_order works on the table alone and
 * reads no files.
 */
#include "layering/include_rules.h"

#include <fstream>
#include <functional>
#include <regex>
#include <sstream>

namespace korvalto::layering {
namespace {

// The one folder whose sources may include the operating system's headers.
const std::string linux_layer = "platform/linux";

// The folder of the table that holds `relative` (a path below src/): the longest one it lies
// in, so that "platform/terminal/key_decoder.h" is the terminal protocol's and not the
// platform's. Nothing when no folder of the table holds it.
std::optional<std::string> folder_of(const std::string& relative, const LayerTable& table) {
  std::optional<std::string> found;
  for (const auto& [folder, included] : table) {
    // The added slash makes the match end at a whole folder name: "files" does not hold
    // "files_old/a.h".
    if (relative.starts_with(folder + "/") && (!found || folder.size() > found->size())) {
      found = folder;
    }
  }
  return found;
}

bool at_the_top(const std::string& relative) {
  return relative.find('/') == std::string::npos;
}

struct Include {
  std::string file;      // the including source, below src/
  std::string included;  // as the #include line names it
  bool project_header = false;
};

// Every #include line of every source under `source_root`.
void for_each_include(const std::filesystem::path& source_root,
                      const std::function<void(const Include&)>& take) {
  // Only blanks may stand before the #, so an include commented out with // is passed over. Group
  // 1 is the opening mark, which tells a project header from a <...> one.
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  // The walk has no set order, so callers must not count on the order of what they collect.
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source_root)) {
    if (!entry.is_regular_file()) continue;
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    const std::string file = entry.path().lexically_relative(source_root).generic_string();
    std::ifstream source(entry.path());
    std::string line;
    while (std::getline(source, line)) {
      std::smatch match;
      if (std::regex_search(line, match, include_line)) {
        take({file, match[2], match[1] == "\""});
      }
    }
  }
}

}  // namespace

LayerTable parse_layer_table(std::string_view text) {
  LayerTable table;
  std::istringstream entries{std::string(text)};
  std::string entry;
  while (entries >> entry) {
    const auto colon = entry.find(':');
    // The entry is made before the colon is looked at, so "platform:" and a bare "platform" both
    // give a folder with an empty set. A folder named twice gathers both lists.
    std::set<std::string>& included = table[entry.substr(0, colon)];
    if (colon == std::string::npos) continue;
    std::istringstream names(entry.substr(colon + 1));
    for (std::string name; std::getline(names, name, ',');) {
      if (!name.empty()) included.insert(name);
    }
  }
  return table;
}

std::vector<std::string> layering_faults(const std::filesystem::path& source_root,
                                         const LayerTable& table) {
  std::vector<std::string> faults;
  for_each_include(source_root, [&](const Include& include) {
    if (at_the_top(include.file)) return;  // the programs put the layers together
    const std::optional<std::string> from = folder_of(include.file, table);
    bool fault = false;
    if (!from) {
      fault = true;
    } else if (include.project_header) {
      const std::optional<std::string> to = folder_of(include.included, table);
      // at cannot throw here, since folder_of returns only keys of the table.
      fault = !to || (*to != *from && !table.at(*from).contains(*to));
    } else {
      fault = *from != linux_layer && include.included.ends_with(".h");
    }
    if (fault) faults.push_back(include.file + ": " + include.included);
  });
  return faults;
}

LayerTable include_graph(const std::filesystem::path& source_root, const LayerTable& table) {
  LayerTable graph;
  // Gives a folder that includes nothing its empty set, without which the graph could not equal a
  // table that lists it.
  for (const auto& [folder, included] : table) graph[folder];
  for_each_include(source_root, [&](const Include& include) {
    if (!include.project_header || at_the_top(include.file)) return;
    const std::optional<std::string> from = folder_of(include.file, table);
    const std::optional<std::string> to = folder_of(include.included, table);
    if (from && to && *from != *to) graph[*from].insert(*to);
  });
  return graph;
}

// Goes over the table again and again, placing each folder whose included folders are all placed.
// For "diary:console console:files files:" the first pass places files, and the second console and
// then diary.
std::optional<std::vector<std::string>> layer_order(const LayerTable& table) {
  std::vector<std::string> order;
  std::set<std::string> placed;
  while (order.size() < table.size()) {
    bool placed_one = false;
    for (const auto& [folder, included] : table) {
      if (placed.contains(folder)) continue;
      bool below_placed = true;
      for (const std::string& name : included) below_placed = below_placed && placed.contains(name);
      if (!below_placed) continue;
      order.push_back(folder);
      placed.insert(folder);
      placed_one = true;
    }
    // A pass that places nothing leaves the next one the same state, so without this return a
    // circle or an unknown folder would loop forever.
    if (!placed_one) return std::nullopt;
  }
  return order;
}

}  // namespace korvalto::layering
