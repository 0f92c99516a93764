#pragma once

#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace korvalto::e2e {

// The names of the cases of a table of tests, for INSTANTIATE_TEST_SUITE_P: gtest takes
// letters, digits and underscores alone.

// A test's name for a moment or a case, such as "fsync_1" for "fsync:1": its letters and
// digits, every other character an underscore.
inline std::string test_name_of(std::string_view text) {
  std::string name;
  for (const char c : text) name += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
  return name;
}

// The name of a case given as a string, such as a kill moment of with_signal_at() or a fault
// rule of with_faults().
inline std::string moment_name(const ::testing::TestParamInfo<const char*>& info) {
  return test_name_of(info.param);
}

// The name of a case that says in words what it is (its `what`), such as
// "a_comma_in_the_name" for "a comma in the name": its letters and digits, each blank an
// underscore, every other character left out.
template <typename Case>
std::string words_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  for (const char c : std::string_view(info.param.what)) {
    if (std::isalnum(static_cast<unsigned char>(c))) name += c;
    if (c == ' ') name += '_';
  }
  return name;
}

// The same in capitalised words, such as "NoInodeLeftForTheNewHistory" for "no inode left for
// the new history".
template <typename Case>
std::string capitalised_words_name(const ::testing::TestParamInfo<Case>& info) {
  std::string name;
  bool capital = true;
  for (const char c : std::string_view(info.param.what)) {
    if (!std::isalnum(static_cast<unsigned char>(c))) {
      capital = true;
      continue;
    }
    name += capital ? static_cast<char>(std::toupper(static_cast<unsigned char>(c))) : c;
    capital = false;
  }
  return name;
}

}  // namespace korvalto::e2e
