/*
 * Folds the ASCII letters of names byte by byte, whatever the locale, and compares two names
 * without building folded copies.
 */
#include "platform/file_name_case.h"

namespace korvalto::platform {
namespace {

// Bytes above 127 pass unchanged, so UTF-8 sequences stay intact.
char upper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace

std::string upper_case(std::string_view name) {
  std::string folded(name);
  for (char& c : folded) c = upper(c);
  return folded;
}

bool same_name_ignoring_case(std::string_view left, std::string_view right) {
  if (left.size() != right.size()) return false;
  for (std::size_t i = 0; i < left.size(); ++i) {
    if (upper(left[i]) != upper(right[i])) return false;
  }
  return true;
}

}  // namespace korvalto::platform
