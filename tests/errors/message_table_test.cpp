/*
 * Checks the lookup of message texts by number, through error_message for error codes and
 * message_text for pieces of a report.
 */
#include "errors/message_table.h"

#include <gtest/gtest.h>

namespace korvalto::errors {
namespace {

TEST(MessageTable, ErrorsReportTheirOwnTextAndUnknownCodesAreUnprintable) {
  // The codes 1, 77 and 40000 lie before, between and beyond codes that have a text, so a lookup
  // that took the nearest entry would fail.
  struct Case {
    std::uint16_t code;
    std::string_view text;
  } cases[] = {
      {5, "Illegal function call"},
      {6, "Overflow"},
      {9, "Subscript out of range"},
      {53, "File not found"},
      {62, "Input past end of file"},
      {75, "Path/File access error"},
      {76, "Path not found"},
      {255, "Unprintable error"},
      {1, "Unprintable error"},
      {77, "Unprintable error"},
      {32781, "*Break*"},
      {38912, "Requires DOS 2.10 or later"},
      {40000, "Unprintable error"},
  };
  for (const auto& c : cases) EXPECT_EQ(error_message(c.code), c.text) << c.code;
}

TEST(MessageTable, ReportPiecesByNumber) {
  EXPECT_EQ(message_text(32768), "Redo from start");
  EXPECT_EQ(message_text(32775), "Hit any key to return to system");
  // A number without a text, 14095 here, gets the same fallback words as an unknown error code.
  EXPECT_EQ(message_text(4096 + 9999), "Unprintable error");
}

}  // namespace
}  // namespace korvalto::errors
