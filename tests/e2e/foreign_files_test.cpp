#include <csignal>

#include "e2e/fault_fixture.h"
#include "e2e/process_status.h"
#include "support/utf16_text.h"

namespace korvalto::e2e {
namespace {

const std::string jane = "Jane\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n";
const std::string nul(1, '\0');
std::string megabyte_of(char c) {
  return std::string(1 << 20, c);
}
std::string history_of_lines(int count) {
  std::string history = "03-06-2027\r\n";
  for (int i = 0; i < count; ++i) history += " 180 \r\n";
  return history;
}

// Files that are not what the diary wrote (written by hand, by another program, or broken):
// each gives the error its item syntax gives, or reads as that syntax says, and the run never
// crashes or hangs.
struct ForeignFile {
  const char* what;
  std::string configuration;
  std::string history;
  bool asks_the_weight;  // the history is read far enough for the weigh-in
  const char* shown;     // the number after "Error number = ", empty for none
  // The greeting at row 4, column 30, when the day goes that far; empty when it does not.
  std::string greeting;
  // The history after the run; empty when it must be the one the run found.
  std::string history_after;
};

void PrintTo(const ForeignFile& file, std::ostream* out) {
  *out << file.what;
}

const ForeignFile foreign_files[] = {
    // 43 weights already overflow the weight list (error 9, below the "Give me a minute" line).
    {"a history of 10,000 lines", jane, history_of_lines(10000), true, "9", "Good Morning, Jane",
     ""},
    {"a stored date of a megabyte", jane, megabyte_of('x') + "\r\n 180 \r\n", false, "14", "", ""},
    {"a weight line of a megabyte", jane, "03-06-2027\r\n " + megabyte_of('1') + " \r\n", true,
     "14", "Good Morning, Jane", ""},
    {"a name of a megabyte", megabyte_of('J') + "\r\n 5 \r\n", "03-06-2027\r\n 180 \r\n", false,
     "14", "", ""},
    {"a megabyte of spaces before a weight", jane, "03-06-2027\r\n" + megabyte_of(' ') + "181 \r\n",
     true, "", "Good Morning, Jane", "03-07-2027\r\n 181 \r\n 179 \r\n"},
    {"bytes 0 in a name and in a weight",
     "Ja" + nul + "ne\r\n 5 \r\nFat" + nul + " Albert\r\n 150 \r\n 1 \r\n",
     "03-06-2027\r\n 1" + nul + "8" + nul + "0 \r\n", true, "", "Good Morning, Jane",
     "03-07-2027\r\n 180 \r\n 179 \r\n"},
    {"a name that is no UTF-8", "J\xC3\x28ne\xFF\r\n 5 \r\nFat\r\n 150 \r\n 1 \r\n",
     "03-06-2027\r\n 180 \r\n", true, "",
     "Good Morning, J\xE2\x94\x9C(ne\xC2\xA0",  // code page 437: C3 is a box piece, FF a blank
     "03-07-2027\r\n 180 \r\n 179 \r\n"},
    {"no line end at the end of the history", jane, "03-06-2027\r\n 180 \r\n 181", true, "",
     "Good Morning, Jane", "03-07-2027\r\n 180 \r\n 181 \r\n 179 \r\n"},
    {"a configuration of one line", "Jane", "03-06-2027\r\n 180 \r\n", false, "62", "", ""},
    {"a configuration of one line with every value", "Jane, 5, Fat Albert, 150, 1",
     "03-06-2027\r\n 180 \r\n", true, "", "Good Morning, Jane", "03-07-2027\r\n 180 \r\n 179 \r\n"},
    {"a configuration without any line end", "Jane\r 5\r Fat Albert\r 150\r 1",
     "03-06-2027\r\n 180 \r\n", true, "", "Good Morning, Jane", "03-07-2027\r\n 180 \r\n 179 \r\n"},
};

class ForeignFileRun : public FaultRun, public ::testing::WithParamInterface<ForeignFile> {};

TEST_P(ForeignFileRun, GivesItsErrorOrReadsAsTheItemSyntaxSays) {
  const ForeignFile& file = GetParam();
  write("KORVALTO.CFG", file.configuration);
  write("KORVALTO.DAT", file.history);
  write("KORVALT2.DAT", old_backup);
  {
    PtySession session(diary());
    if (file.asks_the_weight) {
      ASSERT_TRUE(session.wait_for_text("? ")) << session.screen_text();
      if (!file.greeting.empty()) {
        EXPECT_EQ(cells(session, 4, 30, static_cast<int>(file.greeting.size()))
                      .substr(0, file.greeting.size()),
                  file.greeting);
      }
      session.type("179\r");
    }
    finish(session);
    if (*file.shown == '\0') {
      EXPECT_EQ(session.screen_text().find("Error number"), std::string::npos)
          << session.screen_text();
      EXPECT_EQ(session.exit_code(), 0);
    } else {
      EXPECT_EQ(error_number_shown(session), file.shown) << session.screen_text();
      EXPECT_EQ(session.exit_code(), 1);
    }
    expect_terminal_given_back(session);
  }
  EXPECT_EQ(read("KORVALTO.CFG"), file.configuration);
  EXPECT_EQ(read("KORVALTO.DAT"), file.history_after.empty() ? file.history : file.history_after);
  expect_no_temporaries();
}

INSTANTIATE_TEST_SUITE_P(Files, ForeignFileRun, ::testing::ValuesIn(foreign_files),
                         words_name<ForeignFile>);

// Blank lines, as editors leave them, and lines of nothing but blanks and bytes 0, as a file
// padded with bytes 0 or saved as UTF-16 holds them, are no weights: the figures, the verdict
// (181 after 182 is a loss), the new history and the journal are those of the weights alone.
TEST_F(FaultRun, BlankLinesInTheHistoryAreNoWeights) {
  const std::string written = "03-06-2027\r\n 180 \r\n 182 \r\n";
  const struct {
    const char* what;
    std::string history;
  } histories[] = {
      {"a blank line at the end", written + "\r\n"},
      {"carriage return, carriage return, line feed", "03-06-2027\r\r\n 180 \r\r\n 182 \r\r\n"},
      {"lines of bytes 0 and blanks",
       "03-06-2027\r\n 180 \r\n" + nul + "\r\n 182 \r\n \t" + nul + "\r\n"},
      {"a byte 0 after the last line end", written + nul},
      {"a tail of bytes 0", written + std::string(4000, '\0')},
      {"saved as UTF-16", testing::saved_as_utf16(written)},
  };
  for (const auto& history : histories) {
    SCOPED_TRACE(history.what);
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    configure_jane();
    write("KORVALTO.DAT", history.history);
    write("KORVALT2.DAT", old_backup);
    PtySession session(diary());
    ASSERT_TRUE(session.wait_for_text("? "));
    session.type("181\r");
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(cells(session, 9, 18, 40), "Lowest  weight in last 30 days was  180 ");
    EXPECT_EQ(cells(session, 10, 18, 40), "Highest weight in last 30 days was  182 ");
    EXPECT_EQ(cells(session, 11, 18, 40), "Average weight in last 30 days  is  181 ");
    EXPECT_EQ(cells(session, 17, 31, 19), "That's great Dovik!");  // 181 after 182
    EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 182 \r\n 181 \r\n");
    EXPECT_EQ(read("KORVALT2.DAT"), history.history);
    EXPECT_EQ(read("KORVALTO.CSV"), "date,weight\r\n2027-03-06,182\r\n2027-03-07,181\r\n");
  }
}

// However large a file is, the run holds no more of it than one transfer block and one item:
// its peak memory, looked at while it pauses after reading, is that of a run over small files.
TEST_F(FaultRun, MemoryDoesNotGrowWithTheFile) {
  constexpr std::size_t large = 16 << 20;
  constexpr std::uint64_t bound_kilobytes = 4096;
  const struct {
    const char* what;
    std::string configuration;
    std::string history;
    bool asks_the_weight;
  } runs[] = {
      {"small files", jane, "03-06-2027\r\n 181 \r\n", true},
      {"spaces before a weight, read to the end", jane,
       "03-06-2027\r\n" + std::string(large, ' ') + "181 \r\n", true},
      {"bytes 0 in a name, read to the end",
       "Ja" + std::string(large, '\0') + "ne\r\n 5 \r\n 1\r\n", "03-06-2027\r\n 181 \r\n", false},
      {"one item as large, read up to its bound", jane,
       "03-06-2027\r\n " + std::string(large, '1') + "\r\n", true},
  };
  std::optional<std::uint64_t> small_files_peak;
  for (const auto& run : runs) {
    SCOPED_TRACE(run.what);
    // The run before made the backup a second name of the history: new files, not the same.
    for (const std::string& name : names()) std::filesystem::remove(directory / name);
    write("KORVALTO.CFG", run.configuration);
    write("KORVALTO.DAT", run.history);
    write("KORVALT2.DAT", old_backup);
    // Stopped at its first pause (the write-back's, or the error handler's), all read by then.
    PtySession session(with_signal_at(diary(), "sleep:1", SIGSTOP));
    if (run.asks_the_weight) {
      ASSERT_TRUE(session.wait_for_text("? "));
      session.type("179\r");
    }
    ASSERT_TRUE(session.wait_until([&] { return state_of(session.pid()) == 'T'; }));
    const std::optional<std::uint64_t> peak = peak_resident_kilobytes(session.pid());
    ASSERT_TRUE(peak.has_value());
    if (!small_files_peak) {
      small_files_peak = peak;
      continue;
    }
    EXPECT_LT(*peak, *small_files_peak + bound_kilobytes)
        << "kilobytes at the peak, against " << *small_files_peak << " over small files";
  }
}

}  // namespace
}  // namespace korvalto::e2e
