/*
 * Checks how dates are written as text and how given file names are turned into their qualified
 * form. Accepted inputs sit in tables of input and expected text, compared one by one, with the
 * input shown on failure where the result alone would not identify it. Refused names are passed to
 * code_of inside a lambda, so the call runs there and its error code comes back as a plain value
 * to compare.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/date_text.h"
#include "files/qualified_name.h"
#include "support/fake_platform.h"
#include "support/raised_code.h"

namespace korvalto::files {
namespace {

using testing::code_of;

// The date's fields are given as year, month, day but written month first. Month and day are
// padded to two digits and the year to four, so {7, 3, 7} becomes 03-07-0007.
TEST(DateText, IsMonthDayYearWithLeadingZeros) {
  struct Case {
    platform::Date date;
    const char* text;
  };
  for (const Case& c : {Case{{1991, 3, 7}, "03-07-1991"}, Case{{1991, 5, 1}, "05-01-1991"},
                        Case{{2000, 1, 1}, "01-01-2000"}, Case{{2099, 12, 31}, "12-31-2099"},
                        Case{{1980, 10, 10}, "10-10-1980"}, Case{{7, 3, 7}, "03-07-0007"},
                        // A year the platform never gives is written with all its digits.
                        Case{{12345, 3, 7}, "03-07-12345"}}) {
    EXPECT_EQ(date_text(c.date), c.text);
  }
  // A clock set by hand keeps the expected text independent of the day the test runs.
  testing::FixedClock clock;
  clock.date = {2027, 3, 7};
  EXPECT_EQ(today_date_text(clock), "03-07-2027");
}

// A ".." removes the directory before it, so sub\dir/../x.dat becomes SUB/X.DAT. At the start of a
// relative name there is nothing to remove, and it stays.
TEST(QualifiedName, FoldsAndResolvesTheGivenName) {
  struct Case {
    const char* name;
    const char* text;
  };
  for (const Case& c :
       {Case{"korvalto.dat", "KORVALTO.DAT"}, Case{"C:korvalt2.dat", "KORVALT2.DAT"},
        Case{"sub\\dir/../x.dat", "SUB/X.DAT"}, Case{"./x", "X"},
        Case{"../diary/x.dat", "../DIARY/X.DAT"}, Case{"\\tmp\\x.dat", "/TMP/X.DAT"},
        Case{".hidden", ".HIDDEN"}, Case{"a.b\\..\\x.dat", "X.DAT"}}) {
    EXPECT_EQ(qualify(c.name).text, c.text) << c.name;
  }
  // The directory part keeps its closing slash, and is empty for a bare file name.
  EXPECT_EQ(qualify("sub/x.dat").directory_part(), "SUB/");
  EXPECT_EQ(qualify("x.dat").directory_part(), "");
}

TEST(QualifiedName, RefusesBadNames) {
  EXPECT_EQ(code_of([] { qualify(""); }), 52);
  // Each part is checked before ".." removes it: A<B\..\KORVALTO.DAT is refused although
  // KORVALTO.DAT alone would pass. Climbing above the root is refused too, unlike a relative
  // name's leading "..".
  for (const std::string& bad : std::vector<std::string>{"a\"b",
                                                         "a+b",
                                                         "a,b",
                                                         "ab:c",
                                                         "C:a:b",
                                                         "a;b",
                                                         "a<b",
                                                         "a=b",
                                                         "a>b",
                                                         "a[b",
                                                         "a]b",
                                                         "a|b",
                                                         "a.b.c",
                                                         "x\x1f",
                                                         "/..",
                                                         "/a/../../b",
                                                         "*/x.dat",
                                                         "*.dat",
                                                         "sub/korval?2.dat",
                                                         "A<B\\..\\KORVALTO.DAT",
                                                         "A.B.C\\..\\KORVALTO.DAT",
                                                         "X*\\..\\KORVALTO.DAT",
                                                         "sub/A|B/../../x.dat",
                                                         ".",
                                                         "C:",
                                                         std::string(127, 'A'),

                                                         "C:\\" + std::string(127, 'A')}) {
    EXPECT_EQ(code_of([&] { qualify(bad); }), 64) << bad;
  }
  EXPECT_NO_THROW(qualify(std::string(126, 'A')));  // "C:\" and 126 characters: 129
  // The leading slash is the one already counted in "C:\", so this also comes to 129; one more
  // character is refused above.
  EXPECT_NO_THROW(qualify("/" + std::string(126, 'A')));
}

}  // namespace
}  // namespace korvalto::files
