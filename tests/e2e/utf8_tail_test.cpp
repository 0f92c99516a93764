#include "e2e/utf8_tail.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalto::e2e {
namespace {

TEST(IncompleteUtf8Tail, HoldsBackOnlyTheStartOfACharacterStillToCome) {
  const struct {
    std::string bytes;
    std::size_t held;
  } cases[] = {
      {"", 0},
      {"abc", 0},
      {"a\xe2", 1},             // the first byte of ╔
      {"a\xe2\x95", 2},         // two of its three
      {"a\xe2\x95\x94", 0},     // ╔ whole
      {"\xc3", 1},              // two-byte character cut after its lead
      {"\xc3\xa9", 0},          // é whole
      {"\xf0\x9f\x98", 3},      // three of a four-byte character
      {"\xf0\x9f\x98\x80", 0},  // whole
      {"\x1b[0m\xe2\x95", 2},   // after an escape sequence
      {"\x80", 0},              // a stray continuation byte begins nothing
      {"\xe2\x95\x94\x94", 0},  // one continuation byte too many
      {"\xff", 0},              // never part of UTF-8
      {"\xc0", 0},              // an overlong lead
  };
  for (const auto& c : cases) {
    EXPECT_EQ(incomplete_utf8_tail(c.bytes), c.held) << testing::PrintToString(c.bytes);
  }
}

}  // namespace
}  // namespace korvalto::e2e
