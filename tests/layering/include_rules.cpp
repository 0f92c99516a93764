#include "layering/include_rules.h"

#include <fstream>
#include <map>
#include <optional>
#include <regex>

namespace korvalto::layering {
namespace {

// The layers, lowest first; a folder may include its own layer and the ones below it.
const std::map<std::string, int> rank = {
    {"platform", 0}, {"errors", 1}, {"files", 2}, {"console", 3}, {"long_view", 4}, {"diary", 5},
};
const std::string linux_layer = "platform/linux";

// The folder of a path relative to src/: "platform/linux" for the Linux layer, the first
// component otherwise, nothing for a file at the top (main.cpp).
std::optional<std::string> folder_of(const std::string& relative) {
  if (relative.starts_with(linux_layer + "/")) return linux_layer;
  const auto slash = relative.find('/');
  if (slash == std::string::npos) return std::nullopt;
  return relative.substr(0, slash);
}

bool may_include(const std::string& from, const std::string& to) {
  if (from == linux_layer) return to == linux_layer || to == "platform";
  if (to == linux_layer) return false;
  const auto from_rank = rank.find(from);
  const auto to_rank = rank.find(to);
  return from_rank != rank.end() && to_rank != rank.end() && to_rank->second <= from_rank->second;
}

}  // namespace

std::vector<std::string> layering_faults(const std::filesystem::path& source_root) {
  static const std::regex include_line(R"(^\s*#\s*include\s*([<"])([^>"]+)[>"])");
  std::vector<std::string> faults;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(source_root)) {
    if (!entry.is_regular_file()) continue;
    const auto extension = entry.path().extension();
    if (extension != ".h" && extension != ".cpp") continue;
    const std::string relative = entry.path().lexically_relative(source_root).generic_string();
    const std::optional<std::string> from = folder_of(relative);
    std::ifstream source(entry.path());
    std::string line;
    while (std::getline(source, line)) {
      std::smatch match;
      if (!std::regex_search(line, match, include_line)) continue;
      const std::string included = match[2];
      const bool project_header = match[1] == "\"";
      bool fault = false;
      if (!from) {
        fault = false;  // main.cpp puts the layers together
      } else if (project_header) {
        const std::optional<std::string> to = folder_of(included);
        fault = !to || !may_include(*from, *to);
      } else {
        fault = *from != linux_layer && included.ends_with(".h");
      }
      if (fault) faults.push_back(relative + ": " + included);
    }
  }
  return faults;
}

}  // namespace korvalto::layering
