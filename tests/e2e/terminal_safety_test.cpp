#include "e2e/fault_fixture.h"

namespace korvalto::e2e {
namespace {

// Names that would drive a terminal if their bytes reached it as they stand: escape and
// control sequences, C1 control bytes (which code page 437 shows as letters), bytes that are
// no UTF-8, and UTF-8 characters whose code page 437 codes are control codes. On the screen
// each is only glyphs; nothing the run writes to its terminal is a sequence the renderer
// does not send itself.
struct HostileName {
  const char* what;
  std::string name;
};

void PrintTo(const HostileName& name, std::ostream* out) {
  *out << name.what;
}

const HostileName hostile_names[] = {
    {"a terminal reset (ESC c)",
     "J\x1b"
     "c"},
    {"a screen clear (CSI 2J)", "J\x1b[2J"},
    {"a window title (OSC 0, ended by BEL)", "J\x1b]0;owned\x07"},
    {"the clipboard (OSC 52, ended by ST)", "J\x1b]52;c;b3duZWQ=\x1b\\"},
    {"a device control string (DCS)", "J\x1bP+q544e\x1b\\"},
    {"the alternate screen", "J\x1b[?1049h"},
    {"C1 CSI, OSC, DCS, NEL and ST as bytes",
     "J\x9b"
     "2J\x9d"
     "0;x\x90\x85\x9c"},
    {"C1 CSI as UTF-8",
     "J\xC2\x9B"
     "2J\xC2\x9D"},
    {"bytes that are no UTF-8", "J\xC3\x28\xFF\xFE\xED\xA0\x80"},
    {"UTF-8 for the glyphs of control codes",
     "J\xE2\x98\xBA\xE2\x97\x99\xE2\x99\xAA\xE2\x80\xA2"
     "\xE2\x86\x90\xE2\x8C\x82"},
    {"the clipboard and a window title ended by BEL, then C1 CSI",
     "J\x1b]52;c;SGVsbG8=\x07\x1b]0;pwned\x07\x9b"
     "31m"},
};

class HostileNameRun : public FaultRun, public ::testing::WithParamInterface<HostileName> {};

// The name as the user name and the fat person's name, on a day that gains weight, so that
// the greeting, the verdict and the frame over it all show it.
TEST_P(HostileNameRun, ReachesTheScreenAsGlyphsOnly) {
  const std::string& name = GetParam().name;
  write("KORVALTO.CFG", name + "\r\n 5 \r\n" + name + "\r\n 150 \r\n 1 \r\n");
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
  write("KORVALT2.DAT", "03-05-2027\r\n");
  PtySession session(diary());
  ASSERT_TRUE(session.wait_for_text("? "));
  EXPECT_TRUE(session.row_text(4).starts_with(" \xE2\x95\x91")) << session.row_text(4);
  EXPECT_EQ(session.cell(4, 30).glyph, "G");
  EXPECT_EQ(session.cell(4, 78).glyph, "\xE2\x95\x91");  // the frame's right side stands
  session.type("181\r");
  ASSERT_TRUE(session.wait_for_text("Baad boy, J"));
  finish(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.title_changes(), 0);
  EXPECT_TRUE(session.row_text(1).empty()) << session.row_text(1);
  expect_terminal_given_back(session);
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n 181 \r\n");
}

// The same bytes as NO87's value, which a start shows before anything else, even one that ends
// at the once-a-day gate: glyphs only there too.
TEST_P(HostileNameRun, AsNO87ReachesTheTerminalAsGlyphsOnly) {
  configure_jane();
  write("KORVALTO.DAT", std::string(today) + "\r\n 180 \r\n");
  PtyOptions options = diary();
  options.environment.emplace_back("NO87", GetParam().name);
  PtySession session(options);
  finish(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.title_changes(), 0);
  EXPECT_EQ(session.cell(1, 1).glyph, "J");
  EXPECT_EQ(session.cursor_row(), 2);  // one line, ended by its line end
  EXPECT_EQ(session.cursor_column(), 1);
  EXPECT_EQ(read("KORVALTO.DAT"), std::string(today) + "\r\n 180 \r\n");
}

INSTANTIATE_TEST_SUITE_P(Names, HostileNameRun, ::testing::ValuesIn(hostile_names),
                         words_name<HostileName>);

// A terminal whose character set is not UTF-8 gets plain ASCII stand-ins, every name and NO87's
// value included.
TEST_F(FaultRun, ATerminalThatIsNotUtf8GetsAsciiOnly) {
  std::string every_name;
  for (const HostileName& hostile : hostile_names) every_name += hostile.name.substr(1);
  write("KORVALTO.CFG", "J" + every_name + "\r\n 5 \r\nFat\r\n 150 \r\n 1 \r\n");
  write("KORVALTO.DAT", std::string(yesterday) + "\r\n 180 \r\n");
  write("KORVALT2.DAT", "03-05-2027\r\n");
  PtyOptions options = diary();
  options.environment.emplace_back("LC_ALL", "C");
  options.environment.emplace_back("NO87", "N" + every_name);
  PtySession session(options);
  weigh_in(session);
  EXPECT_EQ(session.exit_code(), 0);
  for (const char byte : session.output()) {
    ASSERT_LT(static_cast<unsigned char>(byte), 0x80) << "a byte beyond ASCII";
  }
  EXPECT_EQ(session.cell(2, 2).glyph, "+");
}

// Typed at the first run's questions, the same bytes become keys or glyphs; the names kept in
// the configuration show as glyphs on the next day too.
TEST_F(FaultRun, NamesTypedWithControlSequencesReachTheScreenAsGlyphsOnly) {
  {
    PtySession session(diary());
    ASSERT_TRUE(session.wait_for_text("Please enter name you are called."));
    session.type(
        "J\x1b]0;owned\x07\xE2\x98\xBA\x9b"
        "2J\r");
    ASSERT_TRUE(session.wait_for_text("wearing clothes and not wearing clothes."));
    session.type("5\r");
    ASSERT_TRUE(session.wait_for_text("who you wouldn't want to be like."));
    session.type("F\x1bP+q544e\x1b\\\xC2\x9b\r150\r1\r");
    ASSERT_TRUE(session.wait_for_text("What is your present weight?"));
    session.type("180\r");
    finish(session);
    EXPECT_EQ(session.exit_code(), 0);
    EXPECT_EQ(session.title_changes(), 0);
    expect_terminal_given_back(session);
  }
  PtySession session(diary_on("2027-03-08"));
  ASSERT_TRUE(session.wait_for_text("? "));
  EXPECT_EQ(session.cell(4, 78).glyph, "\xE2\x95\x91");
  session.type("181\r");
  finish(session);
  EXPECT_EQ(session.exit_code(), 0);
  EXPECT_EQ(session.title_changes(), 0);
}

}  // namespace
}  // namespace korvalto::e2e
