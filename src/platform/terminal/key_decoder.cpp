/*
 * A byte-driven state machine that turns terminal input into keys. feed() hands each byte to the
 * handler of the current state, which either holds it by moving to another state or queues keys
 * through emit(), and take() drains that queue in order. A handler that meets a byte it cannot use
 * closes the unfinished key first, returns to ground and passes the byte on, so the byte still
 * counts. Alt is remembered in a flag that the next emit() consumes, while Ctrl and Shift come
 * from a sequence's numbers or final byte.
 */
#include "platform/terminal/key_decoder.h"

#include <vector>

#include "platform/code_page_437.h"
#include "platform/terminal/control_byte_keys.h"
#include "platform/terminal/key_sequences.h"

namespace korvalto::platform::terminal {

namespace {

using Kind = Key::Kind;

constexpr std::uint8_t escape_byte = 0x1B;
// Longer parameter runs, and larger numbers, are no key of any terminal; the sequence is still
// swallowed whole.
constexpr std::size_t longest_parameters = 16;
constexpr int largest_parameter = 999;

// Modifier bits of the xterm form (parameter 1 + bits).
constexpr int shift_bit = 1;
constexpr int alt_bit = 2;
constexpr int ctrl_bit = 4;
constexpr int meta_bit = 8;

// Only keys with a Ctrl kind of their own survive: Ctrl-Del is refused, not taken as Del.
Key with_ctrl(Key key) {
  switch (key.kind) {
    case Kind::left:
      return {Kind::ctrl_left};
    case Kind::right:
      return {Kind::ctrl_right};
    case Kind::home:
      return {Kind::ctrl_home};
    case Kind::end:
      return {Kind::ctrl_end};
    default:
      return {Kind::refused};
  }
}

// Shift is what the PC keyboard gives for these keys without it; Alt and Ctrl make other keys.
Key with_modifiers(Key key, int bits) {
  // Alt is tested before Ctrl, so parameter 7 (bits 6, Ctrl and Alt) gives alt.
  if (bits & (alt_bit | meta_bit)) return {Kind::alt};
  if (bits & ctrl_bit) return with_ctrl(key);
  return key;
}

// "1;5" -> {1, 5}; nothing when a parameter is empty, not a number ("?1", "1;;5") or too large.
std::optional<std::vector<int>> numbers_of(const std::string& parameters) {
  std::vector<int> numbers;
  // An empty list is a valid result, as for Esc [ D; nullopt is kept for malformed parameters.
  if (parameters.empty()) return numbers;
  int value = 0;
  bool digits = false;
  for (char c : parameters) {
    if (c >= '0' && c <= '9') {
      value = value * 10 + (c - '0');
      // Checked after each digit, so value never passes 9999 and cannot overflow.
      if (value > largest_parameter) return std::nullopt;
      digits = true;
    } else if (c == ';' && digits) {
      numbers.push_back(value);
      value = 0;
      digits = false;
    } else {
      return std::nullopt;
    }
  }
  // Catches a trailing separator, as in "1;".
  if (!digits) return std::nullopt;
  numbers.push_back(value);
  return numbers;
}

Key glyph_key(char32_t character) {
  std::optional<std::uint8_t> code = from_unicode(character);
  if (code && is_line_character(*code)) return {Kind::character, *code};
  return {Kind::refused};
}

}  // namespace

bool is_line_character(std::uint8_t code) {
  if (code >= 32) return true;
  switch (code) {
    case 1:
    case 4:
    case 15:
    case 16:
    case 17:
    case 19:
      return true;
    default:
      return code >= 22 && code <= 26;
  }
}

KeyDecoder::KeyDecoder(std::uint8_t erase_byte, bool utf8) : erase_byte_(erase_byte), utf8_(utf8) {}

void KeyDecoder::feed(std::uint8_t byte) {
  switch (state_) {
    case State::ground:
      ground(byte);
      break;
    case State::escape:
      escape(byte);
      break;
    case State::escape_escape:
      if (byte == '[' || byte == 'O') {
        // Esc Esc [ D: rxvt's Alt with a cursor key.
        alt_ = true;
        state_ = State::escape;
        escape(byte);
      } else {
        // The first Esc stood alone; the second starts again.
        emit({Kind::escape});
        state_ = State::escape;
        // If this byte is a third Esc, this leads back to escape_escape: one Esc key is out and
        // two are still held.
        escape(byte);
      }
      break;
    case State::sequence:
      sequence(byte);
      break;
    case State::console_function: {
      state_ = State::ground;
      std::optional<Key> key = sequence_key(SequenceStart::console_function, 0, char(byte));
      emit(key.value_or(Key{Kind::refused}));
      break;
    }
    case State::utf8:
      utf8_continuation(byte);
      break;
  }
}

void KeyDecoder::time_out() {
  switch (state_) {
    case State::ground:
      return;
    case State::escape:
      emit({Kind::escape});
      break;
    case State::escape_escape:
      emit({Kind::escape});
      emit({Kind::escape});
      break;
    case State::sequence:
    case State::console_function:
    case State::utf8:
      emit({Kind::refused});
      break;
  }
  state_ = State::ground;
}

// One byte can complete two keys, such as Esc followed by Ctrl-A, hence a queue rather than a
// single slot.
std::optional<Key> KeyDecoder::take() {
  if (keys_.empty()) return std::nullopt;
  Key key = keys_.front();
  keys_.pop_front();
  return key;
}

void KeyDecoder::ground(std::uint8_t byte) {
  // The erase byte is tested before the control table and the characters, so an erase key sending
  // 127 gives backspace, not character 127.
  if (byte == escape_byte) {
    state_ = State::escape;
  } else if (byte == erase_byte_) {
    emit({Kind::backspace});
  } else if (byte < 32) {
    emit(control_byte_key(byte));
  } else if (byte < 128 || !utf8_) {
    emit({Kind::character, byte});
  } else if (byte >= 0xC2 && byte <= 0xDF) {
    state_ = State::utf8;
    code_point_ = byte & 0x1Fu;
    continuation_bytes_ = 1;
    least_code_point_ = 0x80;
  } else if (byte >= 0xE0 && byte <= 0xEF) {
    state_ = State::utf8;
    code_point_ = byte & 0x0Fu;
    continuation_bytes_ = 2;
    least_code_point_ = 0x800;
  } else if (byte >= 0xF0 && byte <= 0xF4) {
    state_ = State::utf8;
    code_point_ = byte & 0x07u;
    continuation_bytes_ = 3;
    least_code_point_ = 0x10000;
  } else {
    // Under UTF-8, bytes 0x80 to 0xC1 and 0xF5 upwards cannot begin a well-formed character.
    emit({Kind::refused});
  }
}

void KeyDecoder::escape(std::uint8_t byte) {
  if (byte == '[' || byte == 'O') {
    state_ = State::sequence;
    introducer_ = char(byte);
    parameters_.clear();
  } else if (byte == escape_byte) {
    state_ = State::escape_escape;
  } else if (byte < 32) {
    // A control key right after a lone Esc keeps its own meaning.
    emit({Kind::escape});
    state_ = State::ground;
    ground(byte);
  } else {
    // Esc then a character: the character typed with Alt.
    alt_ = true;
    // The state is set first because ground() changes it only for Esc or a UTF-8 lead byte. After
    // a lead byte the Alt flag waits until the whole character is decoded.
    state_ = State::ground;
    ground(byte);
  }
}

void KeyDecoder::sequence(std::uint8_t byte) {
  // '$' lies in the parameter range but ends rxvt's Shift sequences, so it counts as final.
  bool parameter = byte >= 0x20 && byte <= 0x3F && byte != '$';
  bool final_byte = (byte >= 0x40 && byte <= 0x7E) || byte == '$';
  if (parameter) {
    // Storage stops at 17 bytes, one over the limit; that extra byte is how finish_sequence()
    // knows the run was too long.
    if (parameters_.size() <= longest_parameters) parameters_ += char(byte);
  } else if (final_byte) {
    if (introducer_ == '[' && parameters_.empty() && byte == '[') {
      state_ = State::console_function;
    } else {
      state_ = State::ground;
      finish_sequence(char(byte));
    }
  } else {
    // A byte that cannot stand in a sequence: the fragment is refused, the byte starts anew.
    emit({Kind::refused});
    state_ = State::ground;
    ground(byte);
  }
}

void KeyDecoder::finish_sequence(char final_byte) {
  std::optional<std::vector<int>> numbers = numbers_of(parameters_);
  if (!numbers || parameters_.size() > longest_parameters || numbers->size() > 2) {
    emit({Kind::refused});
    return;
  }
  SequenceStart start = introducer_ == '[' ? SequenceStart::csi : SequenceStart::ss3;
  int bits = 0;
  // rxvt marks modifiers by the final byte: Esc [ 7 ^ is Ctrl-Home.
  if (start == SequenceStart::csi) {
    if (final_byte == '^') bits = ctrl_bit;
    if (final_byte == '$') bits = shift_bit;
    if (final_byte == '@') bits = ctrl_bit | shift_bit;
    // With '~' as the final byte, the rxvt forms share the number handling and table entries
    // below.
    if (bits != 0) final_byte = '~';
  }
  int number = 0;
  int modifier = 1;
  if (final_byte == '~') {
    if (numbers->empty()) {
      emit({Kind::refused});
      return;
    }
    number = (*numbers)[0];
    if (numbers->size() == 2) modifier = (*numbers)[1];
  } else if (numbers->size() == 2) {
    // Esc [ 1 ; 5 D
    if ((*numbers)[0] != 1) {
      emit({Kind::refused});
      return;
    }
    // number stays 0, the value under which the table lists sequences ending in a letter.
    modifier = (*numbers)[1];
  } else if (numbers->size() == 1) {
    // The older Esc [ 5 D and Esc O 5 D
    modifier = (*numbers)[0];
  }
  // The parameter is 1 plus the bits: 5 gives 4, Ctrl. A parameter of 0 is skipped, since 0 - 1
  // would set every bit.
  if (modifier > 1) bits |= modifier - 1;
  std::optional<Key> key = sequence_key(start, number, final_byte);
  emit(key ? with_modifiers(*key, bits) : Key{Kind::refused});
}

void KeyDecoder::utf8_continuation(std::uint8_t byte) {
  if ((byte & 0xC0u) != 0x80u) {
    emit({Kind::refused});
    state_ = State::ground;
    ground(byte);
    return;
  }
  // Each continuation byte adds six bits: 0xC3 0xA9 starts as 3 and becomes 3 * 64 + 0x29 = 0xE9.
  code_point_ = (code_point_ << 6) | (byte & 0x3Fu);
  if (--continuation_bytes_ > 0) return;
  state_ = State::ground;
  // Refuses overlong forms (0xE0 0x80 0x80 carries 0, below 0x800), surrogates and values past the
  // end of Unicode.
  bool well_formed = code_point_ >= least_code_point_ && code_point_ <= 0x10FFFF &&
                     (code_point_ < 0xD800 || code_point_ > 0xDFFF);
  emit(well_formed ? glyph_key(code_point_) : Key{Kind::refused});
}

void KeyDecoder::emit(Key key) {
  // Whatever key comes next is replaced, its code dropped, and the flag cleared so that Alt covers
  // one key only.
  if (alt_) {
    alt_ = false;
    key = Key{Kind::alt};
  }
  keys_.push_back(key);
}

}  // namespace korvalto::platform::terminal
