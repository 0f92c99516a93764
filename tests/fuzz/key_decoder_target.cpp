// The key decoder over arbitrary key bytes in bursts (key_script.h), each burst followed by
// the silence that ends a held sequence. No byte makes more than one key, a character is one
// the line can hold, a function key is F1 to F12, nothing stays held after a silence, and the
// decoder is ready for the next key after anything at all.
#include <cstdint>
#include <optional>
#include <span>

#include "fuzz_check.h"
#include "fuzz_target.h"
#include "key_script.h"
#include "platform/terminal/key_decoder.h"

namespace korvalto::fuzz {
namespace {

using Kind = platform::terminal::Key::Kind;

void check_key(const platform::terminal::Key& key) {
  if (key.kind == Kind::character) {
    check(platform::terminal::is_line_character(key.code),
          "a character key is one the line can hold");
  }
  if (key.kind == Kind::function) {
    check(key.code >= 1 && key.code <= 12, "a function key is F1 to F12");
  }
}

}  // namespace
}  // namespace korvalto::fuzz

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using korvalto::fuzz::check;
  const korvalto::fuzz::KeyScript script = korvalto::fuzz::key_script(std::span(data, size));
  korvalto::platform::terminal::KeyDecoder decoder(script.erase_byte, script.utf8);
  std::size_t bytes = 0;
  std::size_t keys = 0;
  auto take_keys = [&] {
    while (const std::optional<korvalto::platform::terminal::Key> key = decoder.take()) {
      korvalto::fuzz::check_key(*key);
      ++keys;
    }
    check(keys <= bytes, "no byte makes more than one key");
  };
  for (const std::string& burst : script.bursts) {
    for (const char byte : burst) {
      decoder.feed(static_cast<std::uint8_t>(byte));
      ++bytes;
      take_keys();
    }
    decoder.time_out();
    take_keys();
    check(!decoder.pending(), "nothing is held after a silence");
  }
  // Whatever came before, an "a" is an "a".
  decoder.feed('a');
  const std::optional<korvalto::platform::terminal::Key> a = decoder.take();
  check(a == korvalto::platform::terminal::Key{korvalto::platform::terminal::Key::Kind::character,
                                               'a'} &&
            !decoder.take(),
        "after a silence the next key decodes afresh");
  return 0;
}
