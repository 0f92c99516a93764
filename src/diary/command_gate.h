#pragma once

#include <string_view>

#include "platform/clock.h"

namespace korvalto::diary {

// The first bytes of a file as the gate read them, and whether they are all of it.
struct FileStart {
  std::string_view bytes;
  bool whole = false;
};

// The korvalto command's gate, beside the day's own (a step of the start-up).
//
// Every start but the first of a day ends at the once-a-day gate, and at every login that must
// cost no more than starting a program. So the korvalto command passes the gate itself, before
// the day's program is even started, whenever the files' first bytes tell for sure.
//
// True when the day's start-up would end at its own gate with these files on `today`, silently and
// writing nothing: the configuration's five items (the user name, the clothes allowance, the
// fat-person name, the goal weight, the colour flag) read without an error, the history's date
// item is today's date text, and on the first of a month the month log needs no mending: its
// line is not of the history's date with a weight other than the history's last (see
// Diary::mend_the_month_log()). The files are read as the day's channel reads them, with the
// same item scanner and numeric syntax, so for whole files the answer is the day's. False where
// the bytes that are not the whole file end before the answer is known, or an item the answer
// needs is longer than 4096 bytes (the command reads no more of a file): the day's program then
// reads the files itself, and passes the gate there or reports. A month log that could not be
// read (`month_log` empty and not whole) is one the day may find: it is left to the day.
bool day_surely_ends_at_its_gate(FileStart configuration, FileStart history, FileStart month_log,
                                 const platform::Date& today);

// Whether the answer on `today` needs the month log: on the first of a month. On other days
// day_surely_ends_at_its_gate() does not look at it, and the command does not read it.
bool needs_the_month_log(const platform::Date& today);

}  // namespace korvalto::diary
