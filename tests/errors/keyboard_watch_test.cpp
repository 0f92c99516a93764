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
  // Every key the line editor gets until the run ends, as it does at the end of the input.
  std::vector<Key> keys_up_to_the_end() {
    std::vector<Key> taken;
    try {
      for (;;) taken.push_back(watch.next_key());
    } catch (const ProgramEnd&) {
    }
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

// A break typed during a step is carried out by the step hook, once the screen is in use,
// unless the 15 keys the hook holds for the line editor fill up before it: a key after them
// stays in the input until the editor has taken some, so a break typed behind a full
// type-ahead waits its turn. Before the screen is in use the hook leaves the terminal alone.
TEST(KeyboardWatch, ABreakTypedDuringAStepIsCarriedOutByTheStepHook) {
  struct Case {
    std::size_t keys_before_the_break;
    bool screen_in_use;
    bool break_at_the_step_hook;
  } cases[] = {
      {0, true, true}, {14, true, true}, {15, true, false}, {40, true, false}, {0, false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.keys_before_the_break) + " keys before it" +
                 (c.screen_in_use ? "" : ", the screen not in use yet"));
    Keyboard keyboard;
    keyboard.console.open = c.screen_in_use;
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

// The key that ends a pause is swallowed whole: the pause takes it from the one key reader, so
// a key that sends several bytes ends it whole, whatever terminal sent it, and nothing of it
// reaches the line editor. Ins is swallowed without ending the pause; Ctrl-C ends it without a
// break. Ctrl-S acts while the editor waits, or at the step hook when typed during a step,
// where the key typed right after it ends the pause and the keys before it stay the editor's.
TEST(KeyboardWatch, TheKeyThatEndsAPauseIsSwallowedWhole) {
  struct Case {
    const char* what;
    std::string key;  // typed after Ctrl-S, arriving by itself
    bool during_a_step = false;
  } cases[] = {
      {"a letter", "x"},
      {"a letter, during a step", "x", true},
      {"Ins, then Ctrl-C", "\x1b[2~\x03"},
      {"F1 of the Linux console", "\x1b[[A"},
      {"F1", "\x1bOP"},
      {"F5", "\x1b[15~"},
      {"Up", "\x1b[A"},
      {"Ctrl-Left", "\x1b[1;5D"},
      {"a letter of two bytes", "\xC3\xA9"},
      {"an arrow of three bytes", "\xE2\x86\x90"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Keyboard keyboard;
    if (c.during_a_step) {
      keyboard.keys.type_ahead("8\x13" + c.key);
      keyboard.keys.type("0");
      keyboard.watch.step_hook();
    } else {
      keyboard.keys.type("8\x13");
      keyboard.keys.type(c.key);
      keyboard.keys.type("0");
    }
    // The end of the input is the only break.
    EXPECT_EQ(keyboard.keys_up_to_the_end(), (std::vector{character('8'), character('0')}));
    EXPECT_EQ(keyboard.process.standard_output, "*Break*");
  }
}

}  // namespace
}  // namespace korvalto::errors
