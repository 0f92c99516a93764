#include "files/numeric_syntax.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>

#include "errors/raised_error.h"

namespace korvalto::files {
namespace {

struct ScanCase {
  std::string text;
  float value;
  std::size_t length;
};

void PrintTo(const ScanCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.text));
}

class ScanNumberTest : public ::testing::TestWithParam<ScanCase> {};

TEST_P(ScanNumberTest, ReadsValueAndLength) {
  const ScanCase& c = GetParam();
  const ScannedNumber scanned = scan_number(c.text);
  EXPECT_EQ(scanned.value, c.value) << c.text;
  EXPECT_FALSE(std::signbit(scanned.value) && scanned.value == 0) << c.text;
  EXPECT_EQ(scanned.length, c.length) << c.text;
}

INSTANTIATE_TEST_SUITE_P(
    Forms, ScanNumberTest,
    ::testing::Values(
        // Every way of writing 185.
        ScanCase{"185", 185, 3}, ScanCase{"+185", 185, 4}, ScanCase{"185.", 185, 4},
        ScanCase{"1.85E2", 185, 6}, ScanCase{"1.85e+2", 185, 7}, ScanCase{"18500E-2", 185, 8},
        ScanCase{"1850D-1", 185, 7}, ScanCase{"1850d-1", 185, 7},
        // Blanks before and inside a decimal number; text after it is not taken.
        ScanCase{" \t185", 185, 5}, ScanCase{"1 8 5", 185, 5}, ScanCase{"185 190", 185190, 7},
        ScanCase{"- 18\t5", -185, 6}, ScanCase{"185 lbs", 185, 3}, ScanCase{"185,190", 185, 3},
        ScanCase{"1.2.3", 1.2f, 3}, ScanCase{"\r\n42", 42, 4},
        // Fractions, a bare exponent mark, no digits at all.
        ScanCase{".5", 0.5f, 2}, ScanCase{"-.25", -0.25f, 4}, ScanCase{"12E", 12, 3},
        ScanCase{"12E+", 12, 4}, ScanCase{"", 0, 0}, ScanCase{"lbs", 0, 0}, ScanCase{"-", 0, 1},
        ScanCase{"-0", 0, 2}, ScanCase{"007", 7, 3},
        // Hexadecimal and octal forms are signed 16-bit, or 32-bit beyond 16 bits.
        ScanCase{"&HFFFF", -1, 6}, ScanCase{"&H8000", -32768, 6}, ScanCase{"&H7FFF", 32767, 6},
        ScanCase{"&hff", 255, 4}, ScanCase{"&O17", 15, 4}, ScanCase{"&17", 15, 3},
        ScanCase{"&H10000", 65536, 7}, ScanCase{"&HFFFFFFFF", -1, 10}, ScanCase{"&H", 0, 2},
        ScanCase{"&H1 2", 1, 3}, ScanCase{"&18", 1, 2}, ScanCase{"  &HFFFF%", -1, 9},
        // Type marks that fit the value.
        ScanCase{"185%", 185, 4}, ScanCase{"185&", 185, 4}, ScanCase{"1.5!", 1.5f, 4},
        ScanCase{"1.5#", 1.5f, 4}, ScanCase{"-32768%", -32768, 7},
        ScanCase{"2147483647&", 2147483648.0f, 11}, ScanCase{"185 %", 185, 3},
        // Rounding: to double, then to single, ties to even both times.
        ScanCase{"16777217", 16777216, 8}, ScanCase{"16777219", 16777220, 8},
        ScanCase{"1.00000005960464478", 1.0f, 19},  // above the single tie only below double
        ScanCase{"0.1", 0.1f, 3}, ScanCase{"180.5", 180.5f, 5},
        // At most 18 significant digits; later ones only count for the magnitude.
        ScanCase{"16777217.0000000001", 16777216, 19},
        ScanCase{"1.000000059604644889", 1.0f, 20},  // its 19th digit would round it up
        ScanCase{"1000000000000000000000", 1e21f, 22},
        // The edges of the single range; denormals.
        ScanCase{"3.4028235E38", FLT_MAX, 12}, ScanCase{"3.4028235677E38", FLT_MAX, 15},
        ScanCase{"1.4E-45", std::nextafter(0.0f, 1.0f), 7},
        ScanCase{"7.1E-46", std::nextafter(0.0f, 1.0f), 7}, ScanCase{"7E-46", 0, 5},
        ScanCase{"1E-99999", 0, 8}, ScanCase{"1.17549435E-38", FLT_MIN, 14}));

// Whether a number has a digit, in any of its forms: a sign, a point, a type mark or "&H" alone
// reads as 0 without one.
TEST(ScanNumber, TellsWhetherTheNumberHasADigit) {
  for (const char* with : {"0", "185", "-.5", ".5", "12E", "007%", "&HFF", "&O7", "&17", " - 1"}) {
    EXPECT_TRUE(read_numeric_text(with).number.has_digit) << with;
  }
  for (const char* without :
       {"", "lbs", "-", "+", ".", "-.", "%", "!", "#", "&", "&H", "&O", "E5"}) {
    EXPECT_FALSE(read_numeric_text(without).number.has_digit) << without;
  }
}

struct FailureCase {
  std::string text;
  std::uint16_t code;
};

void PrintTo(const FailureCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.text));
}

class ScanNumberFailureTest : public ::testing::TestWithParam<FailureCase> {};

TEST_P(ScanNumberFailureTest, RaisesItsCode) {
  const FailureCase& c = GetParam();
  try {
    scan_number(c.text);
    ADD_FAILURE() << c.text << " raised nothing";
  } catch (const errors::RaisedError& raised) {
    EXPECT_EQ(raised.code(), c.code) << c.text;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Errors, ScanNumberFailureTest,
    ::testing::Values(FailureCase{"1E39", 6}, FailureCase{"-1E39", 6},
                      FailureCase{"3.402823568E38", 6}, FailureCase{"1E99999", 6},
                      FailureCase{"1000000000000000000000000000000000000000", 6},
                      FailureCase{"&H100000000", 6}, FailureCase{"1.5%", 13},
                      FailureCase{"32768%", 13}, FailureCase{"-32769%", 13},
                      FailureCase{"1E2%", 13}, FailureCase{"2147483648&", 13},
                      FailureCase{"185.&", 13}, FailureCase{"&H10000%", 13}));

}  // namespace
}  // namespace korvalto::files
