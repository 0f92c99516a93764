/*
 * Checks how the channel cuts a file's bytes into text and number items, and where it reports the
 * end. Each table row gives a file's content, a script of reads and the results expected;
 * read_script plays the script on a new in-memory host and turns each outcome, errors included,
 * into a string. The tables share one parameterized test and are grouped by subject: the
 * configuration, the history, blank lines in the weight list, UTF-8 text and the length limit of
 * an item. A last test reads a longer file directly, to cover items that lie across two transfer
 * blocks.
 */
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "errors/raised_error.h"
#include "files/channel.h"
#include "support/memory_host_files.h"
#include "support/number_printing.h"
#include "support/utf16_text.h"

namespace korvalto::files {
namespace {

using namespace std::string_literals;

// A file read through channel 1 by a script of reads: T a text item, N a number item, E the
// end-of-file test, W the end test of the history's weight list (blank lines skipped). Each
// read gives one result; an error gives "error N" and ends the script.
std::vector<std::string> read_script(const std::string& content, const std::string& script) {
  // The host and the channel are local, so each script starts at the first byte of its own file
  // and no row depends on another.
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", content);
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::input);
  std::vector<std::string> results;
  // The try surrounds the whole loop and not the single read: the results gathered before an error
  // are kept, the error is added as the last one, and the letters after it are not played.
  try {
    // A letter other than T, N, E and W matches no branch and adds no result, so a mistyped script
    // shows up as a result list that is too short.
    for (const char read : script) {
      if (read == 'T') results.push_back(channel.read_text_item());
      // The plain end test does not pass over blank lines. After " 185 \r\n\r\n" it still says
      // "more", and the next number read gives 0 for the empty line.
      if (read == 'E') results.push_back(channel.end_of_file() ? "eof" : "more");
      // Unlike E, this test moves the reading position past blank lines, so W before N changes
      // what N returns. For "\r\n\r\n 185 \r\n" the script "WN" gives "more" and "185", the two
      // empty lines being gone by the time the number is read.
      if (read == 'W') results.push_back(channel.end_of_weight_list() ? "eof" : "more");
      if (read == 'N') {
        std::ostringstream number;
        // Numbers are compared in their printed form, so a row can list them beside texts and end
        // marks: 180.5 is expected as "180.5" and a whole 185 as "185", without decimals.
        number << channel.read_number_item();
        results.push_back(number.str());
      }
    }
  } catch (const errors::RaisedError& raised) {
    results.push_back("error " + std::to_string(raised.code()));
  }
  return results;
}

// A row expects one result for each letter of its script, or fewer when an error ends it, the
// error then being the last entry. An "error N" anywhere else in the list could not be met.
struct ReadCase {
  const char* what;
  std::string content;
  std::string script;
  std::vector<std::string> results;
};

// gtest finds this overload by the argument's type and uses it to print a parameter. A failing row
// is then named by its description; some contents run to a megabyte and would drown the message.
void PrintTo(const ReadCase& c, std::ostream* out) {
  *out << ::testing::PrintToString(std::string(c.what));
}

// Nothing is set up here because read_script builds all that a row needs; the class only carries
// the parameter type.
class ItemReaderTest : public ::testing::TestWithParam<ReadCase> {};

TEST_P(ItemReaderTest, ReadsTheItems) {
  const ReadCase& c = GetParam();
  EXPECT_EQ(read_script(c.content, c.script), c.results) << c.what;
}

// The closing sentence for the user is a sixth line. The script "TNTNN" stops after five items, so
// that line is not read.
const std::string first_run_configuration =
    "Jan Smith\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n"
    "You may change this file using an ASCII Editor.\r\n";

// A comma ends an unquoted item, which shifts what follows. In "Smith, John" the first T gives
// "Smith", N reads "John" as 0, the next T takes "5", N reads "Fatso" as 0 and the last N gets
// 150. A number item also ends at a space, so "Fat Albert" read by two N gives 0 twice. The row
// with bytes 0 passes the length 18, since a string built from the bare literal would stop at its
// first zero byte; the literal is split after \0 because "\02" would be a single octal escape.
INSTANTIATE_TEST_SUITE_P(
    Configuration, ItemReaderTest,
    ::testing::Values(ReadCase{"as the first run writes it",
                               first_run_configuration,
                               "TNTNN",
                               {"Jan Smith", "5", "Fat Albert", "150", "1"}},
                      ReadCase{"a comma in the name shifts the later items",
                               "Smith, John\r\n 5 \r\nFatso\r\n 150 \r\n 1 \r\n",
                               "TNTNN",
                               {"Smith", "0", "5", "0", "150"}},
                      ReadCase{"a number item ends at a space: the rest is the next item",
                               "Jan\r\n 5 \r\nFat Albert\r\n 150 \r\n",
                               "TNNN",
                               {"Jan", "5", "0", "0"}},
                      ReadCase{"a quoted name runs across line ends up to its quote",
                               "\"Smith, John\r\nJr\"  \r\n 5 \r\n",
                               "TN",
                               {"Smith, John\r\nJr", "5"}},
                      ReadCase{"a quote never closed runs to the end of the file",
                               "\"Jan\r\n 5 \r\n",
                               "TT",
                               {"Jan\r\n 5 \r\n", "error 62"}},
                      ReadCase{"a file that ends after its fourth value",
                               "Jan\r\n 5 \r\nFat Albert\r\n 150 \r\n",
                               "TNTNN",
                               {"Jan", "5", "Fat Albert", "150", "error 62"}},
                      ReadCase{"spaces around a name go, a trailing tab stays",
                               "  \tJan \t  \r\n",
                               "T",
                               {"Jan \t"}},
                      ReadCase{"bytes 0 are dropped",
                               std::string("J\0an\r\n 1\0"
                                           "2 \r\n\"a\0b\"",
                                           18),
                               "TNT",
                               {"Jan", "12", "ab"}},
                      ReadCase{"after a closing quote: blanks, then a comma goes with it",
                               "\"a\"  , b\r\n\"c\"d\r\n",
                               "TTTT",
                               {"a", "b", "c", "d"}},
                      ReadCase{"line feeds alone end lines",
                               "Jan Smith\n5\nFat Albert\n150\n1\n",
                               "TNTNN",
                               {"Jan Smith", "5", "Fat Albert", "150", "1"}},
                      ReadCase{"a comma inside a line separates items",
                               "a,b\r\n 1, 2\r\n",
                               "TTNN",
                               {"a", "b", "1", "2"}}));

// These rows use the plain end test E, so what is left after the last weight counts. Spaces alone
// at the end still say "more", and the read that follows finds no item and raises 62. Byte 26 ends
// the file even with weights behind it. In " 185 , 190" the comma goes with the number before it,
// so no empty item comes between the two. 1E39 is beyond a single and raises 6, "1.5%" raises 13,
// and &HFFFF is read as a signed 16-bit value, -1.
INSTANTIATE_TEST_SUITE_P(
    History, ItemReaderTest,
    ::testing::Values(
        ReadCase{"a date and two weights",
                 "03-07-2027\r\n 185 \r\n 180.5 \r\n",
                 "TENENE",
                 {"03-07-2027", "more", "185", "more", "180.5", "eof"}},
        ReadCase{"the date alone gives no weight", "03-07-2027\r\n", "TE", {"03-07-2027", "eof"}},
        ReadCase{"an empty file", "", "ET", {"eof", "error 62"}},
        ReadCase{"a trailing empty line gives one more 0",
                 "03-07-2027\r\n 185 \r\n\r\n",
                 "TENENE",
                 {"03-07-2027", "more", "185", "more", "0", "eof"}},
        ReadCase{"a last line without line end",
                 "03-07-2027\r\n 185",
                 "TENE",
                 {"03-07-2027", "more", "185", "eof"}},
        ReadCase{"Ctrl-Z ends the file",
                 "03-07-2027\r\n 185 \r\n\x1a 190 \r\n",
                 "TENEN",
                 {"03-07-2027", "more", "185", "eof", "error 62"}},
        ReadCase{"Ctrl-Z right after the date",
                 "03-07-2027\x1a\r\n 185 \r\n",
                 "TE",
                 {"03-07-2027", "eof"}},
        ReadCase{"a quoted date",
                 "\"03-07-2027\"\r\n 185 \r\n",
                 "TENE",
                 {"03-07-2027", "more", "185", "eof"}},
        ReadCase{
            "a date with spaces around it", "   03-07-2027   \r\n", "TE", {"03-07-2027", "eof"}},
        ReadCase{"a weight and a word on one line",
                 " 185 lbs\r\n 190 \r\n",
                 "NTNE",
                 {"185", "lbs", "190", "eof"}},
        ReadCase{"two numbers on one line", "185 190\r\n", "NNE", {"185", "190", "eof"}},
        ReadCase{"a comma after the blanks belongs to the number before it",
                 " 185 , 190 \r\n",
                 "NNE",
                 {"185", "190", "eof"}},
        ReadCase{"Unix line ends",
                 "03-07-2027\n185\n180.5\n",
                 "TENENE",
                 {"03-07-2027", "more", "185", "more", "180.5", "eof"}},
        ReadCase{"line feed and carriage return reversed",
                 "185\n\r190\n\r",
                 "NENE",
                 {"185", "more", "190", "eof"}},
        ReadCase{"spaces left at the end", " 185 \r\n   ", "NEN", {"185", "more", "error 62"}},
        ReadCase{"a number too large", " 1E39 \r\n", "N", {"error 6"}},
        ReadCase{"a type mark that does not fit", " 1.5% \r\n", "N", {"error 13"}},
        ReadCase{"hexadecimal", "&HFFFF\r\n", "N", {"-1"}}));

// The history's weight list: a line with nothing but blanks is no weight (beside the rows
// above, where the item syntax alone reads an empty line as 0). Every other line gives the
// items it gives without the rule.
INSTANTIATE_TEST_SUITE_P(
    BlankLines, ItemReaderTest,
    ::testing::Values(
        ReadCase{"a trailing empty line is no weight",
                 "03-07-2027\r\n 185 \r\n\r\n",
                 "TWNW",
                 {"03-07-2027", "more", "185", "eof"}},
        ReadCase{"trailing lines of spaces and tabs",
                 " 185 \r\n   \r\n\t\r\n \t \t\r\n",
                 "WNW",
                 {"more", "185", "eof"}},
        ReadCase{"blank lines between the weights",
                 "\r\n\r\n 185 \r\n  \r\n\r\n 180.5 \r\n",
                 "WNWNW",
                 {"more", "185", "more", "180.5", "eof"}},
        ReadCase{"carriage return, carriage return, line feed",
                 "03-07-2027\r\r\n 185 \r\r\n 180.5 \r\r\n",
                 "TWNWNW",
                 {"03-07-2027", "more", "185", "more", "180.5", "eof"}},
        ReadCase{"line feeds alone, and reversed",
                 "185\n\n\n\r\n\r190\n\n",
                 "NWNW",
                 {"185", "more", "190", "eof"}},
        ReadCase{"spaces left at the end are no weight", " 185 \r\n   ", "NW", {"185", "eof"}},
        ReadCase{"blanks up to a byte 26", " 185 \r\n \t\x1a 190 \r\n", "NW", {"185", "eof"}},
        ReadCase{"a tab and a space before a weight: two items, as without the rule",
                 "\t 185\r\n",
                 "WNWNW",
                 {"more", "0", "more", "185", "eof"}},
        ReadCase{"tabs inside a weight", " \t1\t8\t5\t\r\n", "WNW", {"more", "185", "eof"}},
        ReadCase{"a weight and a word",
                 " 185 lbs\r\n\r\n",
                 "WNWNW",
                 {"more", "185", "more", "0", "eof"}},
        ReadCase{"a comma in a weight", " 180,5\r\n", "WNWNW", {"more", "180", "more", "5", "eof"}},
        ReadCase{"a line of bytes 0 is no weight",
                 " 185 \r\n\0\r\n 180 \r\n"s,
                 "WNWNW",
                 {"more", "185", "more", "180", "eof"}},
        ReadCase{"a byte 0 after the last line end is no weight",
                 "03-07-2027\r\n 180 \r\n 182 \r\n\0"s,
                 "TWNWNW",
                 {"03-07-2027", "more", "180", "more", "182", "eof"}},
        ReadCase{"a tail of bytes 0 over several blocks is no weight",
                 " 185 \r\n" + std::string(2000, '\0'),
                 "WNW",
                 {"more", "185", "eof"}},
        ReadCase{"bytes 0 among blanks, after a tab too",
                 " 185 \r\n \0\t\0 \r\n\t\0\0\r\n"s,
                 "WNW",
                 {"more", "185", "eof"}},
        ReadCase{"a history saved as UTF-16",
                 testing::saved_as_utf16("03-07-2027\r\n 185 \r\n 180.5 \r\n"),
                 "TWNWNW",
                 {"03-07-2027", "more", "185", "more", "180.5", "eof"}},
        ReadCase{"bytes 0 before a weight start no item of their own",
                 "\0 185\r\n\0\0\t\r\n"s,
                 "WNW",
                 {"more", "185", "eof"}},
        ReadCase{"bytes 0 inside a weight",
                 "1\0"
                 "8\0"
                 "5\0 \r\n"s,
                 "WNW",
                 {"more", "185", "eof"}},
        ReadCase{"a tab, a byte 0 and a space before a weight: two items, as without the byte",
                 "\t\0 185\r\n"s,
                 "WNWNW",
                 {"more", "0", "more", "185", "eof"}},
        ReadCase{"a long run of tabs before a weight is read as it stands",
                 std::string(40000, '\t') + "185\r\n",
                 "WN",
                 {"more", "error 14"}},
        ReadCase{"a long blank line",
                 std::string(40000, '\t') + "\r\n 185 \r\n",
                 "WNW",
                 {"more", "error 14"}}));

// Text items saved as UTF-8 become code page 437 (Zo\x89 M\x81ller is Zoë Müller there); every
// other item is code page 437 already.
INSTANTIATE_TEST_SUITE_P(
    Utf8, ItemReaderTest,
    ::testing::Values(
        ReadCase{"a name saved as UTF-8",
                 "Zo\xC3\xAB M\xC3\xBCller\r\n 5 \r\n",
                 "TN",
                 {"Zo\x89 M\x81ller", "5"}},
        ReadCase{
            "the same name in code page 437", "Zo\x89 M\x81ller\r\n", "T", {"Zo\x89 M\x81ller"}},
        ReadCase{"a quoted name saved as UTF-8", "\"\xC3\x89mile\"\r\n", "T", {"\x90mile"}},
        ReadCase{"characters of every length; one with no code page 437 form is ?",
                 "\xC3\xB1 \xE2\x95\x94 \xE2\x82\xAC \xF0\x9F\x98\x80\r\n",
                 "T",
                 {"\xA4 \xC9 ? ?"}},
        ReadCase{"a glyph whose code is a control code is ?, so it cannot end a line",
                 "\xE2\x99\xAA \xE2\x8C\x82 \xE2\x98\xBA\r\n",
                 "T",
                 {"? ? ?"}},
        ReadCase{"control characters of a UTF-8 item are ? too",
                 "\"\xC3\xA9\r\n\x07\"\r\n",
                 "T",
                 {"\x82???"}},
        ReadCase{"a byte that does not pair up keeps the item in code page 437",
                 "Zo\xC3\xAB M\x81ller\r\n",
                 "T",
                 {"Zo\xC3\xAB M\x81ller"}},
        ReadCase{"an overlong form is not UTF-8",
                 "\xC0\xAF \xE0\x80\xAF\r\n",
                 "T",
                 {"\xC0\xAF \xE0\x80\xAF"}},
        ReadCase{"a surrogate is not UTF-8", "\xED\xA0\x80\r\n", "T", {"\xED\xA0\x80"}},
        ReadCase{"beyond U+10FFFF is not UTF-8", "\xF4\x90\x80\x80\r\n", "T", {"\xF4\x90\x80\x80"}},
        ReadCase{"a sequence cut short by the end of the item",
                 "ab\xC3,\xC3\xA9\r\n",
                 "TT",
                 {"ab\xC3", "\x82"}},
        ReadCase{"code page 437 that pairs up as UTF-8 is read as UTF-8",
                 "\xC3\xA9\r\n",  // box drawing and an accented letter in code page 437
                 "T",
                 {"\x82"}},
        ReadCase{"a byte-order mark at the start of the file is no part of the text",
                 "\xEF\xBB\xBF"
                 "03-07-2027\r\n 185 \r\n",
                 "TNE",
                 {"03-07-2027", "185", "eof"}},
        ReadCase{
            "a byte-order mark alone is an empty file", "\xEF\xBB\xBF", "ET", {"eof", "error 62"}},
        ReadCase{"a byte-order mark further on is a character with no form",
                 "a\r\n\xEF\xBB\xBF"
                 "b\r\n",
                 "TT",
                 {"a", "?b"}}));

// An item's text is held whole, and a text of the diary has at most 32,767 characters: a
// longer item runs out of string space (14) instead of growing with the file. What is not
// collected (the spaces before an item, bytes 0) takes no room, however much of it there is.
const std::string longest(32767, 'x');
// One byte over the limit, so that together with longest it pins the exact boundary: 32,767 passes
// and 32,768 raises 14.
const std::string too_long(32768, 'x');
// A 1 and 32,766 zeros make 32,767 digits, as long as an item may be. The length is accepted and
// the value then overflows with 6. One more 0 makes the item too long, and 14 comes instead of 6,
// which shows that the length is checked before the value.
const std::string longest_number = "1" + std::string(32766, '0');

// The limit counts what an item collects, not the bytes passed over. A megabyte of spaces before
// 180, or of bytes 0 inside "Jane", leaves a short item and no error, while a megabyte after an
// open quote is all collected and raises 14. In the first row the item "next" shows that reading
// goes on in the right place after an item of full length.
INSTANTIATE_TEST_SUITE_P(
    Bounds, ItemReaderTest,
    ::testing::Values(
        ReadCase{"a text item of 32,767 bytes", longest + "\r\nnext\r\n", "TT", {longest, "next"}},
        ReadCase{"a text item of 32,768 bytes", too_long + "\r\n", "T", {"error 14"}},
        ReadCase{"a quote never closed over a megabyte",
                 "\"" + std::string(1 << 20, 'x'),
                 "T",
                 {"error 14"}},
        ReadCase{"a number item of 32,767 digits is read, and is too large",
                 longest_number + "\r\n",
                 "N",
                 {"error 6"}},
        ReadCase{"a number item of 32,768 digits", longest_number + "0\r\n", "N", {"error 14"}},
        ReadCase{"a megabyte of spaces before an item",
                 std::string(1 << 20, ' ') + "180\r\n",
                 "NE",
                 {"180", "eof"}},
        ReadCase{
            "a megabyte of bytes 0 inside an item",
            "Ja" + std::string(1 << 20, '\0') + "ne\r\n1" + std::string(1 << 20, '\0') + "80\r\n",
            "TN",
            {"Jane", "180"}}));

// The other rows with long contents check limits; this one checks that no digit is lost or doubled
// where one block ends and the next begins.
TEST(ItemReader, ReadsAcrossTransferBlocks) {
  std::string content = "03-07-2027\r\n";
  for (int weight = 100; weight < 300; ++weight) content += " " + std::to_string(weight) + " \r\n";
  testing::MemoryHostFiles host;
  host.put("KORVALTO.DAT", content);
  Channel channel(host);
  channel.open("KORVALTO.DAT", FileMode::input);
  EXPECT_EQ(channel.read_text_item(), "03-07-2027");
  for (int weight = 100; weight < 300; ++weight) {
    // An ASSERT stops the test at the first early end; otherwise the read below would raise an
    // error with no file left to read.
    ASSERT_FALSE(channel.end_of_file());
    EXPECT_EQ(channel.read_number_item(), static_cast<float>(weight));
  }
  // The end is only known once a read brings nothing more, so this test belongs before the count
  // of read calls below.
  EXPECT_TRUE(channel.end_of_file());
  // 1212 bytes: three blocks of up to 512 bytes and the read that finds the end.
  EXPECT_EQ(host.read_calls(), 4);
}

}  // namespace
}  // namespace korvalto::files
