#include "diary/once_a_day_gate.h"

#include <random>

#include "diary/day_fixture.h"

namespace korvalto::diary {
namespace {

// The gate of the korvalto command beside the day's own start-up: whatever the command ends
// at the gate, the day would have ended there too, with nothing shown and nothing written.
class OnceADayGateTest : public DayTest {
 protected:
  static constexpr const char* jane = "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\nYou may...\r\n";
  static std::string dated(const char* date) {
    return std::string(date) + "\r\n 180 \r\n 181 \r\n";
  }

  bool command_ends(const std::string& configuration, const std::string& history_text) {
    return surely_ends_at_the_gate({configuration, true}, {history_text, true}, clock.date);
  }

  // Whether the day's program, given the same files, ends at the gate without a trace.
  bool day_ends_silently(const std::string& configuration, const std::string& history_text) {
    display = {};
    display.start = {80, 25, 12, 1};
    process.standard_output.clear();
    process.standard_error.clear();
    files = {};
    configure(configuration);
    history(history_text);
    const int exit_code = run();
    return exit_code == 0 && display.opens == 0 && process.standard_output.empty() &&
           process.standard_error.empty() && files.names().size() == 2 &&
           files.bytes("KORVALTO.DAT") == history_text && files.pending_writers() == 0;
  }
};

TEST_F(OnceADayGateTest, EndsOnlyWhenTheDayWouldEndAtItsGate) {
  const std::string today_history = dated(today);
  const struct {
    const char* name;
    std::string configuration;
    std::string history;
    bool ends;
  } cases[] = {
      {"the diary's own files", jane, today_history, true},
      {"line feeds alone", "Jane\n5\nFat Albert\n150\n1\n", std::string(today) + "\n 180\n", true},
      {"no line end after the colour flag", "Jane\r\n5\r\nAl\r\n150\r\n1", today_history, true},
      {"a name of two words and UTF-8", "J\xc3\xbcrgen Sm\xc3\xadth\r\n5\r\nAl\r\n150.5\r\n-1\r\n",
       today_history, true},
      {"only the date line", jane, today, true},
      {"the date then a comma", jane, std::string(today) + ",180\r\n", true},
      {"yesterday", jane, dated(yesterday), false},
      {"an empty history", jane, "", false},
      {"a date in quotes", jane, "\"" + std::string(today) + "\"\r\n", false},
      {"a date after spaces", jane, "  " + std::string(today) + "\r\n", false},
      // The mark is taken for part of the name, which is all the same at the gate.
      {"a byte-order mark", "\xef\xbb\xbf" + std::string(jane), today_history, true},
      {"a byte-order mark before the date", jane, "\xef\xbb\xbf" + today_history, false},
      // The forms the first run writes a name in.
      {"a name in quotes", "\"Smith, Jane\"\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, true},
      {"a name in quotes, spaces after it", "\"Smith, Jane\"  \r\n5\r\n\"Al, B\"\n150\r\n1\r\n",
       today_history, true},
      {"a double quote inside a name", "Jane \"JJ\" Doe\r\n5\r\nAl\"\r\n150\r\n1\r\n",
       today_history, true},
      {"control characters with glyphs",
       "Al\x01\x04\x0f\x11\x16\x19\x7f\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, true},
      {"a comma in the name", "Smith, Jane\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, false},
      {"a quote never closed", "\"Smith\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, false},
      {"a quoted name across lines", "\"Smith\r\nJane\"\r\n5\r\nAl\r\n150\r\n1\r\n", today_history,
       false},
      {"text after the closing quote", "\"Smith\" Jane\r\n5\r\nAl\r\n150\r\n1\r\n", today_history,
       false},
      {"an end-of-file byte in quotes", "\"Sm\x1a\"\r\n5\r\nAl\r\n150\r\n1\r\n", today_history,
       false},
      {"a name of spaces at the end of the file", "Jane\r\n5\r\n   ", today_history, false},
      // The printed number form.
      {"a fraction without a whole part", "Jane\r\n .5 \r\nAl\r\n-.25\r\n1\r\n", today_history,
       true},
      {"the exponent form", "Jane\r\n 1E-07 \r\nAl\r\n 1.5E+07 \r\n 3.402823E+37 \r\n",
       today_history, true},
      {"a point alone", "Jane\r\n.\r\nAl\r\n150\r\n1\r\n", today_history, false},
      {"an exponent that may overflow", "Jane\r\n5\r\nAl\r\n 3.402823E+38 \r\n1\r\n", today_history,
       false},
      {"an exponent without digits", "Jane\r\n5\r\nAl\r\n 1E+\r\n1\r\n", today_history, false},
      {"an exponent of three digits", "Jane\r\n5\r\nAl\r\n 1E-100\r\n1\r\n", today_history, false},
      {"no colour flag", "Jane\r\n5\r\nAl\r\n150\r\n", today_history, false},
      {"a word for the goal", "Jane\r\n5\r\nAl\r\nlots\r\n1\r\n", today_history, false},
      {"a type mark", "Jane\r\n5\r\nAl\r\n150%\r\n1\r\n", today_history, false},
      {"an exponent", "Jane\r\n5\r\nAl\r\n1E39\r\n1\r\n", today_history, false},
      {"two numbers on a line", "Jane\r\n5 6\r\nAl\r\n150\r\n1\r\n", today_history, false},
      {"an empty name", "\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, true},
      {"a name of spaces", "   \r\n5\r\n\n150\r\n1\r\n", today_history, true},
      {"a tab in the name", "\tJane\r\n5\r\nAl\r\n150\r\n1\r\n", today_history, false},
      {"an end-of-file byte", "Jane\r\n5\r\n\x1a\r\n150\r\n1\r\n", today_history, false},
      {"a line feed then a carriage return", "Jane\n\r5\r\nAl\r\n150\r\n1\r\n", today_history,
       false},
      {"eight digits", "Jane\r\n5\r\nAl\r\n12345678\r\n1\r\n", today_history, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const bool ends = command_ends(c.configuration, c.history);
    EXPECT_EQ(ends, c.ends);
    if (ends) {
      EXPECT_TRUE(day_ends_silently(c.configuration, c.history));
    }
  }
}

TEST_F(OnceADayGateTest, ItemsTheBytesCutShortAreLeftToTheDay) {
  const std::string configuration = jane;
  // The colour flag's line is read to its end: the rest of the file does not matter.
  EXPECT_TRUE(
      surely_ends_at_the_gate({configuration.substr(0, 35), false}, {today, true}, clock.date));
  EXPECT_FALSE(
      surely_ends_at_the_gate({configuration.substr(0, 34), false}, {today, true}, clock.date));
  EXPECT_FALSE(surely_ends_at_the_gate({configuration, true}, {today, false}, clock.date));
  EXPECT_FALSE(surely_ends_at_the_gate({"", false}, {today, true}, clock.date));
}

// Files changed at random, byte by byte, from the diary's own: the gate never ends a start
// that the day would not have ended silently.
TEST_F(OnceADayGateTest, AChangedFileNeverEndsAStartTheDayWouldNot) {
  std::mt19937 random(20261223);
  // The bytes the item syntax gives a meaning, some that it does not, and byte 0 (the
  // literal's own end).
  static constexpr char bytes[] = " \r\n,\"\t\x1a-.0159EeD%&!#A\xef\xbb\xbf\x80\xff";
  const std::string alphabet(bytes, sizeof bytes);
  int still_ending = 0;
  constexpr int changes = 1500;
  for (int i = 0; i < changes; ++i) {
    std::string configuration = jane;
    std::string history_text = dated(today);
    std::string& changed = i % 3 == 0 ? history_text : configuration;
    const int edits = 1 + static_cast<int>(random() % 3);
    for (int e = 0; e < edits && !changed.empty(); ++e) {
      const std::size_t at = random() % changed.size();
      const char byte = alphabet[random() % alphabet.size()];
      switch (random() % 3) {
        case 0:
          changed[at] = byte;
          break;
        case 1:
          changed.insert(at, 1, byte);
          break;
        default:
          changed.erase(at, 1);
          break;
      }
    }
    if (!command_ends(configuration, history_text)) continue;
    ++still_ending;
    ASSERT_TRUE(day_ends_silently(configuration, history_text))
        << "configuration: " << ::testing::PrintToString(configuration)
        << "\nhistory: " << ::testing::PrintToString(history_text);
  }
  // Many changes keep a file the gate recognises (a digit for a digit, a space more).
  EXPECT_GT(still_ending, changes / 10);
}

// What the diary writes, the gate recognises: the first run's files, and the next day's, for
// every form the first run writes a name or a number in.
TEST_F(OnceADayGateTest, TheDiarysOwnFilesEndTheNextStart) {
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
  }
}

}  // namespace
}  // namespace korvalto::diary
