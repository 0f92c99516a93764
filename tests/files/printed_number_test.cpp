/*
 * Checks the text that numbers get when written to a file, comparing whole strings so that the
 * sign place in front and the space behind count too. Singles, integers and values that have no
 * printed form are tested separately.
 */
#include "files/printed_number.h"

#include <gtest/gtest.h>

#include <limits>

#include "errors/raised_error.h"

namespace korvalto::files {
namespace {

TEST(PrintedNumber, SinglesPrintWithSignAtMostSevenDigitsAndOneSpace) {
  struct Case {
    float value;
    const char* printed;
  } cases[] = {
      {185.0f, " 185 "},
      {185.5f, " 185.5 "},
      {185.7f, " 185.7 "},  // held as 185.69999...
      {186.4f, " 186.4 "},
      {0.0f, " 0 "},
      {-0.0f, " 0 "},
      {-3.0f, "-3 "},
      {-3.25f, "-3.25 "},
      {0.5f, " .5 "},
      {0.05f, " .05 "},
      {2.0f / 3.0f, " .6666667 "},
      {1850.0f, " 1850 "},
      {1234567.0f, " 1234567 "},
      {1234567.5f, " 1234568 "},
      {10000000.0f, " 1E+07 "},
      {12345678.0f, " 1.234568E+07 "},
      {0.0000001f, " .0000001 "},
      {0.0123456f, " .0123456 "},
      {0.01234567f, " 1.234567E-02 "},
      {-0.000012f, "-.000012 "},
      {0.000015f, " .000015 "},
      {0.00000015f, " 1.5E-07 "},
      {123456.78f, " 123456.8 "},
      {3.4e38f, " 3.4E+38 "},
      // Seven nines rounded up by the eighth digit become the one digit 1, a power higher.
      {9.99999997e-7f, " .000001 "},
      {9.9999998e10f, " 1E+11 "},
      {-9999999.0f, "-9999999 "},
      {std::numeric_limits<float>::max(), " 3.402823E+38 "},
      {std::numeric_limits<float>::denorm_min(), " 1.401298E-45 "},
  };
  for (const auto& c : cases) EXPECT_EQ(printed_number(c.value), c.printed) << c.value;
}

TEST(PrintedNumber, IntegersPrintWithSignDigitsAndOneSpace) {
  EXPECT_EQ(printed_integer(53), " 53 ");
  EXPECT_EQ(printed_integer(0), " 0 ");
  EXPECT_EQ(printed_integer(-32768), "-32768 ");
  EXPECT_EQ(printed_integer(32767), " 32767 ");
}

// Infinity and NaN must raise the overflow code instead of giving text. The failure after the call
// is reached only if nothing was raised.
TEST(PrintedNumber, AValueThatCouldNotBeStoredOverflows) {
  for (float value :
       {std::numeric_limits<float>::infinity(), std::numeric_limits<float>::quiet_NaN()}) {
    try {
      printed_number(value);
      ADD_FAILURE() << value << " printed";
    } catch (const errors::RaisedError& error) {
      EXPECT_EQ(error.code(), errors::code::overflow);
    }
  }
}

}  // namespace
}  // namespace korvalto::files
