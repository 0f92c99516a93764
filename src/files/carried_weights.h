#pragma once

#include <optional>
#include <string>
#include <vector>

#include "errors/number_types.h"
#include "platform/host_files.h"

namespace korvalto::files {

// What a first run carries from a history file it finds beside a missing configuration.
struct CarriedHistory {
  std::string date_line;  // line 1 without its bytes 0 and the spaces around it (65 bytes at most)
  std::vector<errors::Single> weights;  // the latest 30 (kept_weight_limit), oldest first
  bool unreadable = false;              // there, but it could not be opened
};

// The history file `name` as a first run carries it into the new history, read once: its
// date line and its latest 30 weights, oldest first. It raises nothing (the first run reads it
// inside the error handler, where any error would be fatal) and keeps no more than those 30 and
// one line in memory, however long the file. Line 1 is the date. The lines after it are read as
// the day reads its weight list, by the same rules (weight_list.h, item_scanner.h,
// numeric_syntax.h): bytes 0 are dropped from every line, a byte 26 ends the file, a blank line
// is no weight. A line is carried more strictly than the day reads it, though: whole or not at
// all. It is a weight only where the day reads one weight from it and that weight is all the
// line holds, a number with a digit and blanks around it. The day reads "180 lbs" as 180 and 0
// (a word is a number item that reads as 0), "1 8 5" as 1, 8 and 5, "180lbs" as 180 and "+" as
// 0: no such line is one the diary wrote, what the day makes of it is not what was typed (the
// 0 of a word least of all), and a new history is to hold only weights that were, so nothing of
// it is carried. Nor is a number the syntax refuses, which the day raises as an error, or a
// line too long (more than 64 bytes) to be a weight the diary wrote. Nothing when there is no
// such file; no date and no weight, and unreadable, for a file that is there but cannot be
// opened; what was read before a read that fails.
std::optional<CarriedHistory> carried_weights(platform::HostFiles& host, const std::string& name);

// Whether a backup read by carried_weights() is an old diary: it holds a weight, or it could
// not be read. A first run writes its date alone there, so a backup that holds no weight and
// could be read is none.
bool holds_an_old_diary(const CarriedHistory& backup);

// The backup `name` as a first run carries it: as carried_weights() reads it, but nothing
// where it is no old diary (holds_an_old_diary()).
std::optional<CarriedHistory> carried_backup(platform::HostFiles& host, const std::string& name);

}  // namespace korvalto::files
