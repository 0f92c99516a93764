#pragma once

#include <cstddef>
#include <span>

#include "long_view/journal.h"
#include "platform/host_files.h"

namespace korvalto::long_view {

// The journal on disk read as a stream, a block at a time, so that a journal of any size costs
// a block, a line and its weigh-ins. An empty reading where there is no journal. Throws
// platform::HostError for a journal that is there but cannot be read.
JournalReading read_journal_file(platform::HostFiles& host);

// How much of the journal's end the day's append reads: its last lines, some two hundred days
// of the lines the diary writes.
inline constexpr std::size_t journal_end_size = 4096;

// The end of the journal, as the day's append needs it.
struct JournalEnd {
  // The whole lines among its last journal_end_size bytes, and a last line without its line
  // end; the header and the byte-order mark are looked for only where that is the whole file.
  JournalReading reading;
  bool empty = true;  // no journal, or one without a byte: the append starts it with its header
  bool ends_with_line_end = true;  // its last byte is a line feed
};

// Reads no more than journal_end_size bytes however large the journal is. Throws
// platform::HostError for a journal that is there but cannot be read.
JournalEnd read_journal_end(platform::HostFiles& host);

// Writes a whole new journal to `out` (which the caller commits): its header line, journal_line()
// of each of `weigh_ins`, then every line that the reader passes over in the journal on disk
// (a note written by hand, a line it cannot read), in their order, each ended by CR LF, but for
// a last line without its line end (an append cut short), which stays last without one. The journal
// on disk is read again for them, as a stream, and `out` is written a block at a time, so that
// a journal of any size costs a block, a line and the weigh-ins. Throws platform::HostError.
void write_journal(platform::WritableFile& out, std::span<const WeighIn> weigh_ins,
                   platform::HostFiles& host);

}  // namespace korvalto::long_view
