#pragma once

#include <string>
#include <string_view>

namespace korvalto::platform {

// Host file names are compared without regard to case, as the diary's names are not
// case-sensitive; only the ASCII letters fold.

std::string upper_case(std::string_view name);
bool same_name_ignoring_case(std::string_view left, std::string_view right);

}  // namespace korvalto::platform
