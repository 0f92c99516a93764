#include "platform/terminal/key_reader.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include "support/fake_platform.h"

namespace korvalto::platform::terminal {
namespace {

using Kind = Key::Kind;

Key character(char c) {
  return {Kind::character, static_cast<std::uint8_t>(c)};
}

TEST(KeyReader, ALoneEscIsToldFromASequenceByTheSilenceAfterIt) {
  testing::ScriptedKeys keys;
  KeyReader reader{keys, false};
  keys.type("\x1b");
  keys.silence();
  // One arrival: the Esc before the second x therefore makes Alt, and the one before [D opens the
  // Left sequence.
  keys.type("x\x1bx\x1b[D");
  std::vector<Key> taken;
  for (int i = 0; i < 4; ++i) taken.push_back(reader.wait_for_key().key);
  EXPECT_EQ(taken, (std::vector<Key>{{Kind::escape}, character('x'), {Kind::alt}, {Kind::left}}));
}

// Each string arrives by itself, as one read of the terminal, right after the one before.
TEST(KeyReader, AnEscIsOneKeyWithWhatArrivesWithItAndTheEscKeyBeforeWhatArrivesLater) {
  const Key escape{Kind::escape};
  const std::string esc = "\x1b";
  struct Case {
    std::vector<std::string> arrivals;
    std::vector<Key> keys;
  } cases[] = {
      {{esc, "b"}, {escape, character('b')}},  // Esc, then a quick key
      {{esc + "b"}, {{Kind::alt}}},            // Alt-b: one write
      {{esc, "[D"}, {{Kind::left}}},           // a sequence split after its Esc
      {{esc, "OP"}, {{Kind::function, 1}}},
      {{esc + "[", "D"}, {{Kind::left}}},
      {{esc + "[1;", "5D"}, {{Kind::ctrl_left}}},
      {{esc, esc + "[D"}, {escape, {Kind::left}}},
      {{esc + esc, "[D"}, {{Kind::alt}}},  // rxvt's Alt-Left, split after its two Escs
      {{"a" + esc, "1"}, {character('a'), escape, character('1')}},
      {{esc, "\x03"}, {escape, {Kind::break_key}}},
  };
  // Each case gets its own script and reader, so a half-read sequence cannot leak into the next.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::PrintToString(c.arrivals));
    testing::ScriptedKeys keys;
    KeyReader reader{keys, false};
    for (const std::string& arrival : c.arrivals) keys.type(arrival);
    std::vector<Key> taken;
    for (std::size_t i = 0; i < c.keys.size(); ++i) taken.push_back(reader.wait_for_key().key);
    EXPECT_EQ(taken, c.keys);
    EXPECT_EQ(reader.wait_for_key().kind, KeyReader::Event::Kind::end);
  }
}

// Keys typed at moments of a clock that only the reads move: a read that waits finds the next
// arrival if it comes within the wait, and the clock stands at that arrival; otherwise the read
// times out and the clock stands at the end of the wait. Nothing is really waited for.
class KeysOnAClock : public platform::KeyInput {
  using Status = platform::KeyInput::Status;

 public:
  // `bytes` arrive together, as one read of a terminal, `at` after the start.
  void type_at(std::chrono::milliseconds at, const std::string& bytes) {
    bool first = true;
    for (char byte : bytes) {
      arrivals_.push_back({at, {Status::byte, static_cast<std::uint8_t>(byte), first}});
      first = false;
    }
  }

  Input read(std::optional<std::chrono::milliseconds> timeout) override {
    if (arrivals_.empty()) {
      if (!timeout) return {Status::end, 0};
      now_ += *timeout;
      return {Status::timeout, 0};
    }
    const Arrival next = arrivals_.front();
    if (timeout && next.at > now_ + *timeout) {
      now_ += *timeout;
      return {Status::timeout, 0};
    }
    arrivals_.pop_front();
    now_ = std::max(now_, next.at);
    return next.input;
  }
  void discard_pending() override {
    while (!arrivals_.empty() && arrivals_.front().at <= now_) arrivals_.pop_front();
  }
  std::uint8_t erase_byte() const override { return 127; }
  bool utf8() const override { return true; }

 private:
  struct Arrival {
    std::chrono::milliseconds at;
    Input input;
  };
  std::deque<Arrival> arrivals_;
  std::chrono::milliseconds now_{0};
};

// A terminal behind a slow link may send an arrow key's Esc apart from the rest of it: what
// follows within 50 ms goes on with the Esc, what comes later is typed after the Esc key.
TEST(KeyReader, TheRestOfASequenceCountsWithinFiftyMillisecondsOfItsEsc) {
  using std::chrono::milliseconds;
  const struct {
    milliseconds apart;
    std::vector<Key> keys;
  } cases[] = {
      {milliseconds{40}, {{Kind::up}}},
      {milliseconds{60}, {{Kind::escape}, character('['), character('A')}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.apart.count());
    KeysOnAClock keys;
    KeyReader reader{keys, false};
    keys.type_at(milliseconds{0}, "\x1b");
    keys.type_at(c.apart, "[A");
    std::vector<Key> taken;
    for (KeyReader::Event event = reader.wait_for_key(); event.kind == KeyReader::Event::Kind::key;
         event = reader.wait_for_key()) {
      taken.push_back(event.key);
    }
    EXPECT_EQ(taken, c.keys);
  }
}

TEST(KeyReader, LineEndsOfAPipedInputAreEnterAndALineFeedFromATerminalIsCtrlJ) {
  const Key enter{Kind::enter};
  // Piped, "\r", "\n" and "\r\n" are one Enter each, but "\n\r" is two, because only a line feed
  // right after a carriage return joins it.
  struct Case {
    bool piped;
    std::string typed;
    std::vector<Key> keys;
  } cases[] = {
      {true,
       "1\r2\n3\r\n4\n\r5",
       {character('1'), enter, character('2'), enter, character('3'), enter, character('4'), enter,
        enter, character('5')}},
      {false, "\r\n", {enter, {Kind::line_feed}}},
  };
  for (const Case& c : cases) {
    testing::ScriptedKeys keys;
    KeyReader reader{keys, c.piped};
    keys.type(c.typed);
    std::vector<Key> taken;
    for (std::size_t i = 0; i < c.keys.size(); ++i) taken.push_back(reader.wait_for_key().key);
    EXPECT_EQ(taken, c.keys) << c.typed;
    EXPECT_EQ(reader.wait_for_key().kind, KeyReader::Event::Kind::end);
  }
}

TEST(KeyReader, AKeyNotWhollyArrivedIsNotReadyYet) {
  testing::ScriptedKeys keys;
  KeyReader reader{keys, false};
  keys.type_ahead("a\x1b[");
  keys.type("D");
  EXPECT_EQ(reader.ready_key(), character('a'));
  // The D is not typed ahead, so the look finds the sequence unfinished. Its Esc and [ must be
  // kept, not given up as a refused key, for the next wait to complete Left.
  EXPECT_EQ(reader.ready_key(), std::nullopt);
  EXPECT_EQ(reader.wait_for_key().key, Key{Kind::left});
}

// Keys typed ahead at a terminal are looked at before a key wait and dropped by a discard; a
// piped input is a script for the key waits, each of its keys for the wait it comes to.
TEST(KeyReader, APipedInputIsReadOnlyAtAKeyWaitAndNothingOfItIsDropped) {
  const Key break_key{Kind::break_key};
  struct Case {
    bool piped;
    std::optional<Key> ready;  // what a look before the key wait finds
    std::vector<Key> waited;   // what the key waits then get, after a discard
  } cases[] = {
      {false, character('a'), {}},
      {true, std::nullopt, {character('a'), break_key, character('b')}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.piped);
    testing::ScriptedKeys keys;
    KeyReader reader{keys, c.piped};
    keys.type_ahead(
        "a\x03"
        "b");
    EXPECT_EQ(reader.ready_key(), c.ready);
    reader.discard_pending();
    std::vector<Key> taken;
    for (std::size_t i = 0; i < c.waited.size(); ++i) taken.push_back(reader.wait_for_key().key);
    EXPECT_EQ(taken, c.waited);
    EXPECT_EQ(reader.wait_for_key().kind, KeyReader::Event::Kind::end);
  }
}

}  // namespace
}  // namespace korvalto::platform::terminal
