#pragma once

#include <string_view>

#include "platform/clock.h"

namespace korvalto::diary {

// The first bytes of a file as the gate read them, and whether they are all of it.
struct FileStart {
  std::string_view bytes;
  bool whole = false;
};

// Every start but the first of a day ends at the once-a-day gate, and at every login that must
// cost no more than starting a program. So the korvalto command passes the gate itself, before
// the day's program is even started, whenever it can tell for sure from the files' first bytes.
//
// True only when the day's start-up would end at the gate with these files on `today`: the
// configuration's five items (the user name, the clothes allowance, the fat-person name, the
// goal weight, the colour flag) read without an error, and the history's date item is today's
// date. Only the forms the diary itself writes, and plain edits of them, are recognised, each
// on a line of its own: a text item as the first run writes a name (plain, or in double quotes
// where it holds a comma), a number item in the printed number form (up to seven digits with an
// optional minus and point, an exponent that keeps it below 10^38). Anything else (a comma
// outside quotes, a quote never closed or followed by more, a tab, byte 26, a type mark, a line
// the bytes cut short) answers false, and the day's program reads the files with the whole item
// syntax, which passes the gate there or reports.
bool surely_ends_at_the_gate(FileStart configuration, FileStart history,
                             const platform::Date& today);

}  // namespace korvalto::diary
