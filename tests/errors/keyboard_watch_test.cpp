#include "errors/keyboard_watch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/console_keys.h"
#include "support/fake_console.h"
#include "support/fake_platform.h"

namespace korvalto::errors {
namespace {

using platform::terminal::Key;
using Kind = Key::Kind;

Key character(char c) {
  return {Kind::character, static_cast<std::uint8_t>(c)};
}

// The keyboard watch over scripted keys; "*Break*" goes to a redirected standard output.
struct Keyboard {
  testing::FakeConsole console;
  testing::ConsoleKeys console_keys{console};
  testing::ScriptedKeys& keys = console_keys.keys;
  testing::FakeProcess& process = console_keys.process;
  KeyboardWatch& watch = console_keys.watch;
  testing::FakePrinter& printer = console_keys.printer;

  std::vector<Key> next_keys(int count) {
    std::vector<Key> taken;
    for (int i = 0; i < count; ++i) taken.push_back(watch.next_key());
    return taken;
  }
  // How the run ends when it ends inside `action`; nothing when it goes on.
  template <class Action>
  std::optional<Ending> ending_of(Action action) {
    try {
      action();
    } catch (const ProgramEnd& end) {
      return end.how;
    }
    return std::nullopt;
  }
};

TEST(KeyboardWatch, ControlKeysNeverReachTheLineEditor) {
  Keyboard keyboard;
  keyboard.keys.type(
      "a\x10"
      "b\x13"
      "xc");
  // Ctrl-P switches the echo at once; Ctrl-S pauses until x, which is swallowed.
  EXPECT_EQ(keyboard.next_keys(3), (std::vector{character('a'), character('b'), character('c')}));
  EXPECT_TRUE(keyboard.printer.printing);   // the echo's job is open
  EXPECT_EQ(keyboard.console.presents, 1);  // the pause shows what was printed before it
}

TEST(KeyboardWatch, CtrlCWhileTheEditorWaitsIsABreakAtOnce) {
  Keyboard keyboard;
  keyboard.keys.type(
      "1\x03"
      "2");
  EXPECT_EQ(keyboard.watch.next_key(), character('1'));
  EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.next_key(); }), Ending::break_key);
  EXPECT_EQ(keyboard.process.standard_output, "*Break*");
}

TEST(KeyboardWatch, TheEndOfTheInputIsABreakOnceWhatItHeldIsTaken) {
  Keyboard keyboard;
  keyboard.keys.type("a\x1b");  // an Esc held at the end still counts as a key first
  EXPECT_EQ(keyboard.next_keys(2), (std::vector<Key>{character('a'), {Kind::escape}}));
  EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.next_key(); }), Ending::break_key);
}

TEST(KeyboardWatch, SignalsAreCarriedOutWhenTheyArrive) {
  struct Case {
    platform::Signal signal;
    Ending ending;
  } cases[] = {{platform::Signal::interrupt, Ending::break_key},
               {platform::Signal::terminate, Ending::terminated},
               {platform::Signal::hang_up, Ending::hung_up}};
  for (const Case& c : cases) {
    Keyboard keyboard;
    keyboard.keys.type("a");
    keyboard.keys.signal_here(keyboard.process, c.signal);
    keyboard.keys.type("b");
    EXPECT_EQ(keyboard.watch.next_key(), character('a'));
    EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.next_key(); }), c.ending);
  }
}

// Keys typed during a step: the step hook takes the control keys out; the keys before them
// are the line editor's, and the key right after Ctrl-S is the one that ends the pause.
TEST(KeyboardWatch, TheKeyTypedAfterCtrlSDuringAStepEndsThePause) {
  Keyboard keyboard;
  keyboard.keys.type_ahead(
      "1\x13"
      "x");
  keyboard.keys.type("2");
  keyboard.watch.step_hook();
  EXPECT_EQ(keyboard.next_keys(2), (std::vector{character('1'), character('2')}));
}

TEST(KeyboardWatch, ABreakTypedDuringAStepIsCarriedOutByTheStepHook) {
  Keyboard keyboard;
  keyboard.keys.type_ahead("1\x03");
  EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.step_hook(); }), Ending::break_key);
}

// The step hook holds 15 keys for the line editor; a key after them stays in the input until
// the editor has taken some, so a break typed behind a full type-ahead waits its turn.
TEST(KeyboardWatch, TheStepHookTakesAtMostFifteenKeysAhead) {
  struct Case {
    std::size_t keys_before_the_break;
    bool break_at_the_step_hook;
  } cases[] = {{0, true}, {14, true}, {15, false}, {40, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.keys_before_the_break);
    Keyboard keyboard;
    std::string typed;
    for (std::size_t i = 0; i < c.keys_before_the_break; ++i) typed += char('a' + i % 26);
    keyboard.keys.type_ahead(typed + "\x03");
    const auto ending = keyboard.ending_of([&] { keyboard.watch.step_hook(); });
    if (c.break_at_the_step_hook) {
      EXPECT_EQ(ending, Ending::break_key);
      continue;
    }
    EXPECT_EQ(ending, std::nullopt);
    // The editor gets every key in order, the break after them.
    for (char expected : typed) EXPECT_EQ(keyboard.watch.next_key(), character(expected));
    EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.next_key(); }), Ending::break_key);
  }
}

TEST(KeyboardWatch, TheStepHookLeavesTheTerminalAloneUntilTheScreenIsInUse) {
  Keyboard keyboard;
  keyboard.console.open = false;
  keyboard.keys.type_ahead("\x03");
  EXPECT_EQ(keyboard.ending_of([&] { keyboard.watch.step_hook(); }), std::nullopt);
}

// The pause takes its key from the one key reader: a key that sends several bytes ends it
// whole, whatever terminal sent it, and nothing of it reaches the line.
TEST(KeyboardWatch, TheKeyThatEndsAPauseIsSwallowedWhole) {
  for (const char* key : {"\x1b[[A" /* F1, Linux console */, "\x1bOP", "\x1b[1;5D", "\xC3\xA9",
                          "\xE2\x86\x90", "\x1b[15~"}) {
    SCOPED_TRACE(key);
    Keyboard keyboard;
    keyboard.keys.type("8\x13");
    keyboard.keys.type(key);
    keyboard.keys.type("0");
    EXPECT_EQ(keyboard.next_keys(2), (std::vector{character('8'), character('0')}));
  }
}

TEST(KeyboardWatch, InsDoesNotEndAPauseAndCtrlCEndsItWithoutABreak) {
  Keyboard keyboard;
  keyboard.keys.type(
      "\x13\x1b[2~\x03"
      "5");
  EXPECT_EQ(keyboard.watch.next_key(), character('5'));
  EXPECT_TRUE(keyboard.process.standard_output.empty());
}

}  // namespace
}  // namespace korvalto::errors
