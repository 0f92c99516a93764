// The diary as a terminal program among others: what it keeps of the shell's lines, where it
// leaves the cursor, how it tells Esc from Alt, and the names it reads from its files.
#include <csignal>
#include <thread>

#include "e2e/diary_fixture.h"
#include "e2e/process_status.h"

namespace korvalto::e2e {
namespace {

using namespace std::chrono_literals;

// The number of characters of a UTF-8 text.
int characters(const std::string& text) {
  int count = 0;
  for (char byte : text) count += (static_cast<unsigned char>(byte) & 0xC0u) != 0x80u ? 1 : 0;
  return count;
}

TEST_F(DiaryRun, TheLinesOnTheTerminalBeforeTheFirstClearGoIntoItsScrollback) {
  const std::string shell = "Last login: Sun Mar  7\r\nHave a lot of fun...\r\n$ korvalto\r\n";
  std::vector<std::string> whole_screen = {"Last login: Sun Mar  7", "Have a lot of fun...",
                                           "$ korvalto"};
  whole_screen.resize(25);
  const struct {
    bool answers;  // the terminal answers the cursor position request
    std::vector<std::string> scrollback;
  } cases[] = {
      // Down to the row the cursor stood on: row 4, below the shell's last line.
      {true, {"Last login: Sun Mar  7", "Have a lot of fun...", "$ korvalto", ""}},
      // Without an answer the cursor is taken to stand on the bottom row: the whole screen.
      {false, whole_screen},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.answers);
    jane_weighed_yesterday();
    PtyOptions options = diary();
    options.shell_output = shell;
    options.answer_requests = c.answers;
    PtySession session(options);
    ASSERT_TRUE(session.wait_for_text("? "));
    EXPECT_EQ(session.scrollback(), c.scrollback);
    // Then the screens are painted as ever.
    EXPECT_EQ(cells(session, 4, 30, 18), "Good Morning, Jane");
    EXPECT_EQ(session.cell(1, 1).background, 1);
    EXPECT_EQ(session.cell(25, 80).background, 1);
    session.type("180\r");
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), 0);
  }
}

// After every ending, the shell's prompt starts a line of its own; what the run showed stays.
TEST_F(DiaryRun, EveryEndingLeavesTheCursorAtTheStartOfALine) {
  const struct {
    const char* what;
    std::string keys;  // typed at the weight prompt; none: the run ends before it
    std::string history;
    bool redirected;  // standard output is a file
    bool no_spooler;
    bool key_prompt;  // the run ends at "Hit any key to return to system"
    int exit_code;
    int last_row;  // where the run left its last text, shown as it stands
    std::string last_text;
    int cursor_row;  // at column 1
  } cases[] = {
      {"a missing history", "", "", false, false, false, 1, 2, "Error number =  53", 3},
      // The write-back leaves the cursor at the start of row 22 itself.
      {"a whole day", "180\r", "yesterday", false, false, false, 0, 17, "At least you are holding",
       22},
      {"Ctrl-P without a spooler", "\x10", "yesterday", false, true, false, 1, 7,
       "? Error number =  24", 8},
      {"*Break* on a redirected output", "18\x03", "yesterday", true, false, false, 130, 7, "? 18",
       8},
      {"a break: the key prompt ends its line itself", "18\x03", "yesterday", false, false, true,
       130, 8, "Hit any key to return to system", 9},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    configure_jane();
    std::filesystem::remove(directory / "KORVALTO.DAT");
    if (!c.history.empty()) write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
    PtyOptions options = diary();
    options.shell_output = "$ korvalto\r\n";
    if (c.redirected) options.standard_output_file = (directory / "out").string();
    if (c.no_spooler) {
      options.environment.emplace_back("PATH", (directory / "no-such-directory").string());
    }
    PtySession session(options);
    if (!c.keys.empty()) {
      ASSERT_TRUE(session.wait_for_text("? "));
      session.type(c.keys);
    }
    if (c.key_prompt) {
      ASSERT_TRUE(session.wait_for_text("Hit any key"));
      session.pump(400ms);  // the pause before the key wait
      ASSERT_TRUE(session.type_until_exit("x"));
    }
    ASSERT_TRUE(session.wait_for_exit());
    EXPECT_EQ(session.exit_code(), c.exit_code);
    EXPECT_NE(session.row_text(c.last_row).find(c.last_text), std::string::npos)
        << session.screen_text();
    EXPECT_EQ(session.cursor_row(), c.cursor_row);
    EXPECT_EQ(session.cursor_column(), 1);
    expect_terminal_given_back(session);
  }
}

// Esc typed, then a digit 10 ms later: two reads of the terminal, as inside GNU screen or over
// a slow link. The test waits until the program has read the Esc before it types the digit.
TEST_F(DiaryRun, EscThenADigitTypedApartErasesTheLineAndTypesTheDigit) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type("9123");
  ASSERT_TRUE(session.wait_for_text("? 9123"));
  const std::optional<std::uint64_t> before = bytes_read_by(session.pid());
  ASSERT_TRUE(before.has_value()) << "/proc/<pid>/io cannot be read";
  session.type("\x1b");
  ASSERT_TRUE(session.wait_until([&] { return bytes_read_by(session.pid()) > before; }));
  std::this_thread::sleep_for(10ms);
  session.type("8");
  ASSERT_TRUE(session.wait_until([&] { return cells(session, 7, 49, 6) == "? 8   "; }));
  EXPECT_EQ(session.cursor_column(), 52);
  EXPECT_EQ(session.bells(), 1);  // the greeting's: no refusal
  session.type("5\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(cells(session, 7, 28, 21), "Todays weight is  85 ");
}

TEST_F(DiaryRun, EscAndADigitInOneWriteAreAltWithTheDigitWhichBeeps) {
  jane_weighed_yesterday();
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  session.type(
      "18\x1b"
      "8");
  ASSERT_TRUE(session.wait_until([&] { return session.bells() == 2; }));
  session.type("5\r");
  ASSERT_TRUE(session.wait_for_exit());
  EXPECT_EQ(cells(session, 7, 28, 22), "Todays weight is  185 ");
}

TEST_F(DiaryRun, ANameSavedAsUtf8GreetsAsOneSavedInCodePage437) {
  const struct {
    const char* what;
    std::string name;
    std::string greeting;
  } cases[] = {
      {"UTF-8", "Zo\xC3\xAB M\xC3\xBCller", "Good Morning, Zoë Müller"},
      {"code page 437", "Zo\x89 M\x81ller", "Good Morning, Zoë Müller"},
      {"UTF-8 after a byte-order mark", "\xEF\xBB\xBFJane", "Good Morning, Jane"},
      {"a glyph of a control code", "Jane \xE2\x99\xAA", "Good Morning, Jane ?"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    write("KORVALTO.CFG", c.name + "\r\n 5 \r\nFat Albert\r\n 150 \r\n 1 \r\n");
    write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
    PtySession session(diary());
    ASSERT_TRUE(session.wait_for_text("? "));
    EXPECT_EQ(cells(session, 4, 30, characters(c.greeting)), c.greeting);
  }
}

}  // namespace
}  // namespace korvalto::e2e
