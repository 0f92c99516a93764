#pragma once

#include <string>
#include <string_view>

#include "platform/clock.h"
#include "platform/host_files.h"
#include "platform/process.h"

namespace korvalto::diary {

// What an import hands to the process: the line for standard output, the lines for standard
// error, and the exit code.
struct ImportOutput {
  std::string standard_output;
  std::string standard_error;
  int exit_code = 0;
};

// korvalto --import FILE: brings the weigh-ins of `file` (opened from where the command was
// started, before the diary's directory was entered; `file_name` as the user gave it) into
// the journal of the diary in the current directory. Under the directory's lock, in the
// diary only (a configuration that reads), it reads the journal, then the file as a stream
// (long_view/import_reader.h), in the user's time zone as `clock` places an instant and up to
// its today; merges them, a date the journal holds keeping the journal's weight; and, where
// anything was added, writes the new journal whole beside the old one, which it replaces in one
// step at the commit (the write-back's own means): the merged weigh-ins in date order, then the
// journal's lines that hold no weigh-in. Nothing added, no file is written. The configuration,
// the history, the backup and the month log are never touched.
//
// Says what it did in one line on standard output, and names the rows it skipped on standard
// error; exit code 0. Refuses, with one line on standard error, exit code 1 and no file
// touched: a file that cannot be opened or read, or that the reader refuses; a directory
// without a diary; a diary another run holds; a journal that cannot be read or written; a
// SIGINT, SIGTERM or SIGHUP that comes while the new journal is written; more dates than
// memory holds. Every text from
// outside (the file's name, its rows, its column's name) is shown as glyphs or made safe for
// a terminal.
ImportOutput import_weigh_ins(std::string_view file_name, platform::OutsideFile file,
                              platform::HostFiles& files, platform::Clock& clock,
                              platform::Process& process);

}  // namespace korvalto::diary
