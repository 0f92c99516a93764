/*
 * Feeds scripted bytes to a keyboard and checks the keys it returns and the calls it makes on a
 * recording watch. Control keys such as pause do not come back as keys: they are noted on the
 * watch, and next_key() has the watch service them, where a break ends the read by an exception.
 * The constructor's last argument is true for piped input, and it changes how line feeds are read.
 */
#include "console/keyboard.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "console/recording_watch.h"
#include "support/fake_platform.h"

namespace korvalto::console {
namespace {

using platform::Key;
using testing::BreakTermination;
using testing::RecordingWatch;
using testing::ScriptedKeys;
using Kind = Key::Kind;

Key character(char c) {
  return {Kind::character, static_cast<std::uint8_t>(c)};
}

std::vector<Key> next_keys(Keyboard& keyboard, int count) {
  std::vector<Key> keys;
  for (int i = 0; i < count; ++i) keys.push_back(keyboard.next_key());
  return keys;
}

TEST(Keyboard, PauseAndPrinterEchoGoToTheWatchAndAreCarriedOutAtOnce) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  // The literal is split because a hex escape takes all hex digits that follow: "\x13b" would be
  // one escape, not Ctrl-S and 'b'.
  keys.type(
      "a\x13"
      "b\x10"
      "c");
  EXPECT_EQ(keyboard.next_key(), character('a'));
  // Drops the service call made while reading 'a', so the check below covers the second key alone.
  watch.calls.clear();
  EXPECT_EQ(keyboard.next_key(), character('b'));
  // Serviced before each wait for a byte, and at once after the pause.
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"service", "note", "service", "service"}));
  EXPECT_EQ(keyboard.next_key(), character('c'));
  // Clearing calls left noted as it was, so both keys are here; Ctrl-P was read only on the way to
  // 'c'.
  EXPECT_EQ(watch.noted, (std::vector{ControlKey::pause, ControlKey::printer_echo}));
}

TEST(Keyboard, CtrlCWhileTheEditorWaitsIsABreakAtOnce) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  keys.type(
      "1\x03"
      "2");
  EXPECT_EQ(keyboard.next_key(), character('1'));
  EXPECT_THROW(keyboard.next_key(), BreakTermination);
}

TEST(Keyboard, TheEndOfTheInputWhileWaitingIsABreak) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, true};
  // An Esc held at the end still counts as a key first.
  keys.type("a\x1b");
  EXPECT_EQ(next_keys(keyboard, 2), (std::vector<Key>{character('a'), {Kind::escape}}));
  EXPECT_THROW(keyboard.next_key(), BreakTermination);
}

TEST(Keyboard, ASignalIsServicedWhenItArrives) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  keys.type("a");
  keys.signal_here();
  keys.type("b");
  keyboard.next_key();
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"service"}));
  watch.calls.clear();
  // Before the wait, when the signal comes, and before waiting again.
  keyboard.next_key();
  EXPECT_EQ(watch.calls, (std::vector<std::string>{"service", "service", "service"}));
}

TEST(Keyboard, ALoneEscIsToldFromASequenceByTheSilenceAfterIt) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  keys.type("\x1b");
  keys.silence();
  // Esc then silence is Esc; Esc with x right behind it is one Alt key that takes the x with it;
  // Esc [ D is Left.
  keys.type("x\x1bx\x1b[D");
  EXPECT_EQ(next_keys(keyboard, 4),
            (std::vector<Key>{{Kind::escape}, character('x'), {Kind::alt}, {Kind::left}}));
}

TEST(Keyboard, PipedInputEndsALineWithCarriageReturnLineFeedOrBoth) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, true};
  // A lone \r, a lone \n and the pair \r\n each give one Enter, but \n\r gives two: only a line
  // feed right after a carriage return is merged.
  keys.type("1\r2\n3\r\n4\n\r5");
  Key enter{Kind::enter};
  EXPECT_EQ(next_keys(keyboard, 10),
            (std::vector<Key>{character('1'), enter, character('2'), enter, character('3'), enter,
                              character('4'), enter, enter, character('5')}));
}

TEST(Keyboard, FromATerminalLineFeedIsCtrlJ) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  keys.type("\r\n");
  EXPECT_EQ(next_keys(keyboard, 2), (std::vector<Key>{{Kind::enter}, {Kind::line_feed}}));
}

TEST(Keyboard, PollNotesControlKeysAndKeepsTheRestForTheEditor) {
  ScriptedKeys keys;
  RecordingWatch watch;
  Keyboard keyboard{keys, watch, false};
  keys.type_ahead(
      "1\x03"
      "2\x13");
  keyboard.poll();
  // Typed during a step, Ctrl-C is a pending break for the next step hook.
  EXPECT_EQ(watch.noted, (std::vector{ControlKey::break_key, ControlKey::pause}));
  // poll() notes the keys without having the watch service them, unlike next_key().
  EXPECT_EQ(watch.services, 0);
  EXPECT_EQ(next_keys(keyboard, 2), (std::vector<Key>{character('1'), character('2')}));
}

}  // namespace
}  // namespace korvalto::console
