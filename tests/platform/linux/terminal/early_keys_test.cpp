#include "platform/linux/terminal/early_keys.h"

#include <gtest/gtest.h>

#include <string>

namespace korvalto::platform::linux_host {
namespace {

termios modes_with(tcflag_t input_flags) {
  termios modes{};
  modes.c_iflag = input_flags;
  return modes;
}

// The bytes as the diary takes them when the first `queued` of `read` waited in the queue.
std::string taken(std::size_t queued, tcflag_t old_input_flags, const std::string& read) {
  EarlyKeys early;
  early.start(queued, modes_with(old_input_flags));
  std::string bytes;
  for (const char byte : read) {
    bytes += static_cast<char>(early.take(static_cast<std::uint8_t>(byte)));
  }
  return bytes;
}

TEST(EarlyKeys, ALineFeedQueuedUnderCarriageReturnTranslationIsEnter) {
  const struct {
    std::size_t queued;
    tcflag_t old_input_flags;
    std::string read;
    std::string taken;
  } cases[] = {
      {4, ICRNL, "185\n", "185\r"},
      {4, ICRNL, "185\n\n", "185\r\n"},      // the line feed after the queue is Ctrl-J
      {2, ICRNL, "18\n5\r", "18\n5\r"},      // typed once the terminal was taken
      {4, ICRNL | IGNCR, "185\n", "185\n"},  // a carriage return was dropped, not turned
      {4, 0, "185\n", "185\n"},              // no translation: the user typed Ctrl-J
      {4, ICRNL, "18\r\n", "18\r\r"},
      {0, ICRNL, "185\n", "185\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(taken(c.queued, c.old_input_flags, c.read), c.taken)
        << testing::PrintToString(c.read) << " with " << c.queued << " queued";
  }
}

TEST(EarlyKeys, ForgottenWhenTheQueueIsDropped) {
  EarlyKeys early;
  early.start(3, modes_with(ICRNL));
  early.forget();
  EXPECT_EQ(early.take('\n'), '\n');
}

}  // namespace
}  // namespace korvalto::platform::linux_host
