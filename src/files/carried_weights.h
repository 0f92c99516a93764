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
// date line and its latest 30 weights, oldest first. It raises nothing (the
// first run reads it inside the error handler, where any error would be fatal) and keeps no
// more than those 30 and one line in memory, however long the file. Line 1 is the date; of
// the lines after it, one that holds exactly one number by the numeric text syntax, with
// blanks around it, is a weight; every other line (a blank one, which no reader of the weights
// takes for one, text, two numbers, a line too long to be a weight) is dropped. Bytes 0 are
// dropped from every line, and a byte 26 ends the file, as they do for the diary's reading.
// Nothing when there is no such file; no date and no weight, and unreadable, for a file that
// is there but cannot be opened; what was read before a read that fails.
std::optional<CarriedHistory> carried_weights(platform::HostFiles& host, const std::string& name);

// The backup `name` as a first run carries it: as carried_weights() reads it, but nothing
// where it holds no weight and could be read. A first run writes its date alone there, so such
// a backup is no old diary.
std::optional<CarriedHistory> carried_backup(platform::HostFiles& host, const std::string& name);

}  // namespace korvalto::files
