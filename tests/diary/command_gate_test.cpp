#include "diary/command_gate.h"

#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>

#include "diary/day_fixture.h"
#include "support/silent_day.h"

namespace korvalto::diary {
namespace {

// One to three changes at random places of `text`: a byte of `alphabet` over one of its
// bytes, put in before one, or one of its bytes taken out.
void change_at_random(std::string& text, std::mt19937& random, const std::string& alphabet) {
  const int edits = 1 + static_cast<int>(random() % 3);
  for (int e = 0; e < edits && !text.empty(); ++e) {
    const std::size_t at = random() % text.size();
    const char byte = alphabet[random() % alphabet.size()];
    switch (random() % 3) {
      case 0:
        text[at] = byte;
        break;
      case 1:
        text.insert(at, 1, byte);
        break;
      default:
        text.erase(at, 1);
        break;
    }
  }
}

// The gate of the korvalto command, held to the whole diary: whenever the command ends a
// start, the day's program, given the same files, ends it at its own gate, with nothing shown
// and nothing written.
class CommandGateTest : public DayTest {
 protected:
  static constexpr const char* jane = "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\nYou may...\r\n";
  static std::string dated(const char* date) {
    return std::string(date) + "\r\n 180 \r\n 181 \r\n";
  }
  static std::string today_history() { return dated(today); }
  // Jane's configuration with `goal` in the goal weight's line.
  static std::string goal(const std::string& goal_line) {
    return "Jane\r\n 5 \r\nFat Albert\r\n" + goal_line + "\r\n 1 \r\n";
  }

  // The command's answer with these whole files, and with a whole month log unless nothing
  // (a month log it cannot read).
  bool command_ends(const std::string& configuration, const std::string& history_text,
                    const std::optional<std::string>& month_log = std::nullopt) {
    const FileStart month_log_start = month_log ? FileStart{*month_log, true} : FileStart{};
    return day_surely_ends_at_its_gate({configuration, true}, {history_text, true}, month_log_start,
                                       clock.date);
  }
  bool day_ends_silently(const std::string& configuration, const std::string& history_text,
                         const std::optional<std::string>& month_log = std::nullopt) {
    return testing::day_ends_silently(configuration, history_text, clock.date, month_log);
  }
};

struct GateCase {
  const char* what;
  std::string configuration;
  std::string history;
};

// Files on which the day does not end silently, each named after its hazard: the command must
// leave every one of them to the day.
TEST_F(CommandGateTest, LeavesToTheDayEveryStartItsGateDoesNotEnd) {
  const std::string forty_digits = "1" + std::string(39, '0');
  const GateCase hazards[] = {
      {"yesterday's date", jane, dated(yesterday)},
      {"an empty history", jane, ""},
      {"a history of blanks", jane, "  \r\n"},
      {"a date in another form", jane, "3-7-2027\r\n 180 \r\n"},
      {"an empty configuration", "", today_history()},
      {"a missing colour flag", "Jane\r\n5\r\nAl\r\n150\r\n", today_history()},
      {"a name of spaces at the end of the file", "Jane\r\n5\r\n   ", today_history()},
      {"an exponent that overflows", goal(" 3.402824E+38 "), today_history()},
      {"a number of 40 digits overflows in the day", goal(forty_digits), today_history()},
      {"an &H form beyond 32 bits", goal("&H100000000"), today_history()},
      {"a type mark on a fraction", goal("150.5%"), today_history()},
      {"a type mark on a number beyond it", goal("40000%"), today_history()},
      {"an end-of-file byte before the colour flag", "Jane\r\n5\r\nAl\r\n150\r\n\x1a 1\r\n",
       today_history()},
      {"an end-of-file byte in a quoted name", "\"Sm\x1a\"\r\n5\r\nAl\r\n150\r\n1\r\n",
       today_history()},
      {"a quote never closed", "\"Smith\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"an end-of-file byte inside the date", jane, "03-07\x1a-2027\r\n"},
      {"an end-of-file byte before the date", jane, "\x1a" + today_history()},
      {"a name longer than any text", std::string(32768, 'J') + "\r\n5\r\nAl\r\n150\r\n1\r\n",
       today_history()},
  };
  for (const GateCase& c : hazards) {
    SCOPED_TRACE(c.what);
    EXPECT_FALSE(day_ends_silently(c.configuration, c.history));
    EXPECT_FALSE(command_ends(c.configuration, c.history));
  }
}

// Files on which the day ends silently at its gate, in the forms the diary writes and people
// edit: the command, reading them as the day does, ends every one of them too.
TEST_F(CommandGateTest, EndsEveryStartTheDayEndsAtItsGate) {
  const GateCase silent_days[] = {
      {"the diary's own files", jane, today_history()},
      {"line feeds alone", "Jane\n5\nFat Albert\n150\n1\n", std::string(today) + "\n 180\n"},
      {"no line end after the colour flag", "Jane\r\n5\r\nAl\r\n150\r\n1", today_history()},
      {"a name of two words and UTF-8", "J\xc3\xbcrgen Sm\xc3\xadth\r\n5\r\nAl\r\n150.5\r\n-1\r\n",
       today_history()},
      {"only the date line", jane, today},
      {"the date then a comma", jane, std::string(today) + ",180\r\n"},
      {"a date in quotes", jane, "\"" + std::string(today) + "\"\r\n"},
      {"a date between spaces and tabs", jane, "  \t" + std::string(today) + "  \r\n"},
      {"a byte-order mark", "\xef\xbb\xbf" + std::string(jane), today_history()},
      {"a byte-order mark before the date", jane, "\xef\xbb\xbf" + today_history()},
      {"an end-of-file byte after the colour flag", "Jane\r\n5\r\nAl\r\n150\r\n1\x1a", today},
      {"an end-of-file byte after the date", jane, std::string(today) + "\x1a\r\n 180 \r\n"},
      // The forms the first run writes a name in, and what an editor makes of them.
      {"a name in quotes", "\"Smith, Jane\"\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"names in quotes, spaces after them", "\"Smith, Jane\"  \r\n5\r\n\"Al, B\"\n150\r\n1\r\n",
       today_history()},
      {"a double quote inside a name", "Jane \"JJ\" Doe\r\n5\r\nAl\"\r\n150\r\n1\r\n",
       today_history()},
      {"control characters with glyphs",
       "Al\x01\x04\x0f\x11\x16\x19\x7f\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"an empty name", "\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"a name of spaces", "   \r\n5\r\n\n150\r\n1\r\n", today_history()},
      {"a tab in the name", "\tJane\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"a line feed then a carriage return", "Jane\n\r5\r\nAl\r\n150\r\n1\r\n", today_history()},
      // Items that shift: every later value is read from the line above its own, and still all
      // five are there.
      {"a comma in the name", "Smith, Jane\r\n5\r\nAl\r\n150\r\n1\r\n", today_history()},
      {"a quoted name across lines", "\"Smith\r\nJane\"\r\n5\r\nAl\r\n150\r\n1\r\n",
       today_history()},
      {"text after the closing quote", "\"Smith\" Jane\r\n5\r\nAl\r\n150\r\n1\r\n",
       today_history()},
      {"two numbers on a line", "Jane\r\n5 6\r\nAl\r\n150\r\n1\r\n", today_history()},
      // Numbers in the printed number form, as typed, and in the syntax's other forms.
      {"a fraction without a whole part", "Jane\r\n .5 \r\nAl\r\n-.25\r\n1\r\n", today_history()},
      {"the exponent form", "Jane\r\n 1E-07 \r\nAl\r\n 1.5E+07 \r\n 3.402823E+37 \r\n",
       today_history()},
      {"the largest single", goal(" 3.402823E+38 "), today_history()},
      {"an exponent too small for a single", goal("1E-100"), today_history()},
      {"an exponent without digits", goal(" 1E+"), today_history()},
      {"eight digits", goal("12345678"), today_history()},
      {"a point alone", goal("."), today_history()},
      {"a word for the goal", goal("lots"), today_history()},
      {"a type mark that fits", goal("150%"), today_history()},
      {"an &H form", goal("&H96"), today_history()},
      // The colour flag: 0 is monochrome, anything else colour.
      {"a colour flag of 0", "Jane\r\n5\r\nAl\r\n150\r\n0\r\n", today_history()},
      {"a colour flag of 2", "Jane\r\n5\r\nAl\r\n150\r\n2\r\n", today_history()},
      {"a colour flag of -1", "Jane\r\n5\r\nAl\r\n150\r\n-1\r\n", today_history()},
      {"a colour flag of 0.5", "Jane\r\n5\r\nAl\r\n150\r\n 0.5 \r\n", today_history()},
  };
  for (const GateCase& c : silent_days) {
    SCOPED_TRACE(c.what);
    EXPECT_TRUE(day_ends_silently(c.configuration, c.history));
    EXPECT_TRUE(command_ends(c.configuration, c.history));
  }
}

// Bytes that are not the whole file: the command ends the start only where no rest of the file
// could make the day do otherwise, and leaves it to the day while the bytes end inside an item
// the answer needs.
TEST_F(CommandGateTest, BytesCutShortEndOnlyAStartNoRestCouldChange) {
  const std::string configuration = jane;
  const std::string history_text = today_history();
  // What may follow bytes that are not the whole file: nothing the gate may count on.
  const std::string rests[] = {"", "\"", "9E99%,", "\x1a", "\r\n"};
  // The bytes up to the colour flag's digit; the space after it ends the item.
  const std::size_t colour_flag_end = configuration.find(" 1 ") + 2;
  for (std::size_t cut = 0; cut <= configuration.size(); ++cut) {
    SCOPED_TRACE("the configuration's first " + std::to_string(cut) + " bytes");
    const std::string start = configuration.substr(0, cut);
    const bool ends =
        day_surely_ends_at_its_gate({start, false}, {history_text, true}, {}, clock.date);
    // Up to the colour flag's digit, more digits or an exponent could follow.
    EXPECT_EQ(ends, cut > colour_flag_end);
    if (!ends) continue;
    for (const std::string& rest : rests) {
      EXPECT_TRUE(day_ends_silently(start + rest, history_text)) << ::testing::PrintToString(rest);
    }
  }
  const std::size_t date_end = history_text.find('\r');
  for (std::size_t cut = 0; cut <= history_text.size(); ++cut) {
    SCOPED_TRACE("the history's first " + std::to_string(cut) + " bytes");
    const std::string start = history_text.substr(0, cut);
    const bool ends =
        day_surely_ends_at_its_gate({configuration, true}, {start, false}, {}, clock.date);
    // The date item goes on up to its line end.
    EXPECT_EQ(ends, cut > date_end);
    if (!ends) continue;
    for (const std::string& rest : rests) {
      EXPECT_TRUE(day_ends_silently(configuration, start + rest)) << ::testing::PrintToString(rest);
    }
  }
}

// Files changed at random, byte by byte, from the diary's own: the command ends exactly the
// starts that the day ends silently.
TEST_F(CommandGateTest, AChangedFileEndsAStartExactlyWhereTheDayEndsIt) {
  std::mt19937 random(20261223);
  // The bytes the item syntax gives a meaning, some that it does not, and byte 0 (the
  // literal's own end).
  static constexpr char bytes[] = " \r\n,\"\t\x1a-.0159EeD%&!#A\xef\xbb\xbf\x80\xff";
  const std::string alphabet(bytes, sizeof bytes);
  int still_ending = 0;
  constexpr int changes = 1500;
  for (int i = 0; i < changes; ++i) {
    std::string configuration = jane;
    std::string history_text = today_history();
    std::string& changed = i % 3 == 0 ? history_text : configuration;
    change_at_random(changed, random, alphabet);
    const bool ends = command_ends(configuration, history_text);
    still_ending += ends ? 1 : 0;
    ASSERT_EQ(ends, day_ends_silently(configuration, history_text))
        << "configuration: " << ::testing::PrintToString(configuration)
        << "\nhistory: " << ::testing::PrintToString(history_text);
  }
  // Many changes keep a file the day passes (a digit for a digit, a space more), and many do
  // not.
  EXPECT_GT(still_ending, changes / 10);
  EXPECT_LT(still_ending, changes - changes / 10);
}

// On the first of a month the day mends a month log out of step with the history before its
// gate: the command reads the month log as the day does and leaves every such start to it, and
// ends every other start the day ends silently. A month log it cannot read is the day's too.
TEST_F(CommandGateTest, OnTheFirstOfAMonthTheMonthLogIsReadAsTheDayReadsIt) {
  clock.date = {2027, 4, 1};
  const std::string history_of_the_first = "04-01-2027\r\n 180 \r\n 182 \r\n";
  std::string forty_two_weights = "04-01-2027\r\n";
  for (int i = 0; i < 42; ++i) forty_two_weights += " 182 \r\n";
  const std::string forty_three_weights = forty_two_weights + " 182 \r\n";
  const struct {
    const char* what;
    std::string history;
    std::optional<std::string> month_log;
    bool silent;  // the day ends silently, and the command ends the start too
  } cases[] = {
      {"the day's own line", history_of_the_first, "04-01-2027     182 \r\n", true},
      {"an older month's line", history_of_the_first, "03-01-2027     1820 \r\n", true},
      {"the same weight in another form", history_of_the_first, "04-01-2027 1.82E+02\n", true},
      {"the line in quotes", history_of_the_first, "\"04-01-2027     182\"\r\n", true},
      {"a byte-order mark", history_of_the_first,
       "\xef\xbb\xbf"
       "04-01-2027     182 \r\n",
       true},
      {"no weight after the date", history_of_the_first, "04-01-2027\r\n", true},
      {"a comma after the date", history_of_the_first, "04-01-2027,1820\r\n", true},
      {"the date in another form", history_of_the_first, "4-1-2027     1820 \r\n", true},
      {"a weight beyond a single", history_of_the_first, "04-01-2027     1E99 \r\n", true},
      {"an empty month log", history_of_the_first, "", true},
      {"an end-of-file byte", history_of_the_first,
       "\x1a"
       "04-01-2027     1820 \r\n",
       true},
      {"blank lines after the last weight", history_of_the_first + "\r\n  \r\n\t \r\n",
       "04-01-2027     182 \r\n", true},
      {"a history without weights", "04-01-2027\r\n", "04-01-2027     1820 \r\n", true},
      {"a history's weight beyond a single", "04-01-2027\r\n 1E99 \r\n 182 \r\n",
       "04-01-2027     1820 \r\n", true},
      {"a history of 42 weights", forty_two_weights, "04-01-2027     182 \r\n", true},
      {"a history of 43 weights", forty_three_weights, "04-01-2027     1820 \r\n", true},
      {"the weight undone", history_of_the_first, "04-01-2027     1820 \r\n", false},
      {"another weight in another form", history_of_the_first, "04-01-2027 181\r\n", false},
      {"a word for the weight", history_of_the_first, "04-01-2027     lots\r\n", false},
      {"a blank line before the last weight", "04-01-2027\r\n 180 \r\n\t \r\n 182 \r\n",
       "04-01-2027     180 \r\n", false},
      {"a weight after a tab", "04-01-2027\r\n 180 \r\n\t 7 \r\n", "04-01-2027     180 \r\n",
       false},
      {"a history of 42 weights and another line", forty_two_weights, "04-01-2027     181 \r\n",
       false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(day_ends_silently(jane, c.history, c.month_log), c.silent);
    EXPECT_EQ(command_ends(jane, c.history, c.month_log), c.silent);
  }
  // A month log the command cannot read: the day's, which may find it under another case.
  EXPECT_TRUE(day_ends_silently(jane, history_of_the_first));
  EXPECT_FALSE(command_ends(jane, history_of_the_first));
  // Bytes of the month log cut short: only where the rest cannot change the answer.
  const std::string line = "04-01-2027     182 \r\n";
  const std::string rests[] = {"", "0", "\"", "9E99%,", "\x1a", "\r\n"};
  for (std::size_t cut = 0; cut <= line.size(); ++cut) {
    SCOPED_TRACE("the month log's first " + std::to_string(cut) + " bytes");
    const std::string start = line.substr(0, cut);
    const bool ends = day_surely_ends_at_its_gate({jane, true}, {history_of_the_first, true},
                                                  {start, false}, clock.date);
    // The line goes on up to its line end.
    EXPECT_EQ(ends, cut > line.find('\r'));
    if (!ends) continue;
    for (const std::string& rest : rests) {
      EXPECT_TRUE(day_ends_silently(jane, history_of_the_first, start + rest))
          << ::testing::PrintToString(rest);
    }
  }
}

// The history and the month log changed at random, byte by byte, from the diary's own on the
// first of a month: the command ends exactly the starts that the day ends silently.
TEST_F(CommandGateTest, OnTheFirstAChangedMonthLogEndsAStartExactlyWhereTheDayEndsIt) {
  clock.date = {2027, 4, 1};
  std::mt19937 random(20270401);
  static constexpr char bytes[] = " \r\n,\"\t\x1a-.01289E%&\xef\xbb\xbf\xff";
  const std::string alphabet(bytes, sizeof bytes);
  int still_ending = 0;
  constexpr int changes = 1500;
  for (int i = 0; i < changes; ++i) {
    std::string history_text = "04-01-2027\r\n 180 \r\n 182 \r\n";
    std::string month_log = "04-01-2027     182 \r\n";
    std::string& changed = i % 3 == 0 ? history_text : month_log;
    change_at_random(changed, random, alphabet);
    const bool ends = command_ends(jane, history_text, month_log);
    still_ending += ends ? 1 : 0;
    ASSERT_EQ(ends, day_ends_silently(jane, history_text, month_log))
        << "history: " << ::testing::PrintToString(history_text)
        << "\nmonth log: " << ::testing::PrintToString(month_log);
  }
  EXPECT_GT(still_ending, changes / 10);
  EXPECT_LT(still_ending, changes - changes / 10);
}

// What the diary writes, the gate recognises: the first run's files, and the next day's and the
// first of a month's, for every form the first run writes a name or a number in.
TEST_F(CommandGateTest, TheDiarysOwnFilesEndTheNextStart) {
  const struct {
    const char* what;
    std::string answers;  // the first five, as typed
  } first_runs[] = {
      {"plain names", "Jane Doe\r5\rFat Albert\r150\r1\r"},
      {"names with commas", "Smith, Jane\r5\rAlbert, the fat\r150\r1\r"},
      {"quotes inside names", "Jane \"JJ\" Doe\r5\rAl\"\r150\r1\r"},
      {"empty names", "\r5\r  \r150\r1\r"},
      {"control characters", "J\x01\x19\x7f\r5\rA\x16\x0f\r150\r1\r"},
      {"code page 437 letters", "Zo\xC3\xAB\r5\rM\xC3\xBCller, A\r150\r1\r"},
      {"fractions and exponents", "Jane\r0.5\rAl\r12345678\r0.0000001\r"},
      {"negative numbers", "Jane\r-5\rAl\r-150.25\r-1\r"},
  };
  for (const auto& first_run : first_runs) {
    SCOPED_TRACE(first_run.what);
    files = {};
    clock.date = {2027, 3, 7};
    keys.type(first_run.answers + "180\r");
    ASSERT_EQ(run(), 0);
    EXPECT_TRUE(command_ends(*files.bytes("KORVALTO.CFG"), *files.bytes("KORVALTO.DAT")));

    clock.date = {2027, 3, 8};
    keys.type("181\r");
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(files.bytes("KORVALTO.DAT")->substr(0, 10), "03-08-2027");
    EXPECT_TRUE(command_ends(*files.bytes("KORVALTO.CFG"), *files.bytes("KORVALTO.DAT")));

    // The first of a month, with the month log the day wrote.
    clock.date = {2027, 4, 1};
    keys.type("182.5\r");
    ASSERT_EQ(run(), 0);
    ASSERT_EQ(files.bytes("KORVAYR.DAT"), "04-01-2027     182.5 \r\n");
    EXPECT_TRUE(command_ends(*files.bytes("KORVALTO.CFG"), *files.bytes("KORVALTO.DAT"),
                             *files.bytes("KORVAYR.DAT")));
  }
}

}  // namespace
}  // namespace korvalto::diary
