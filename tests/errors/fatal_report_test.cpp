/*
 * Checks the wording of the report for a fatal error by passing codes, stages and failing points
 * to fatal_report_text and comparing the whole string.
 */
#include "errors/fatal_report.h"

#include <gtest/gtest.h>

namespace korvalto::errors {
namespace {

TEST(FatalReport, NamesTheMessageTheStageAndTheFailingStep) {
  const Routine day{1, "day", {}};
  const Routine handler{3, "error handler", {}};
  struct Case {
    std::uint16_t code;
    Stage stage;
    // The routine's number gives the four hex digits before the colon and the step's index the
    // four after it: step 12 of routine 3 reads 0003:000C.
    FailingPoint point;
    const char* text;
  } cases[] = {
      {70,
       500,
       {&handler, 12},
       "Permission denied in line 500 of module KORVALTO at address 0003:000C"},
      {5, 0, {&day, 0}, "Illegal function call in line 0 of module KORVALTO at address 0001:0000"},
      {61, 500, {&day, 0x2F}, "Disk full in line 500 of module KORVALTO at address 0001:002F"},
      {200,
       300,
       {&day, 3},
       "Unprintable error in line 300 of module KORVALTO at address 0001:0003"},
      // Internal failures from 37888 on name no line; start-up failures no location at all.
      {37888, 100, {&day, 1}, "Unprintable errormodule KORVALTO at address 0001:0001"},
      {38912, 100, {&day, 1}, "Requires DOS 2.10 or later"},
  };
  for (const auto& c : cases) EXPECT_EQ(fatal_report_text(c.code, c.stage, c.point), c.text);
}

}  // namespace
}  // namespace korvalto::errors
