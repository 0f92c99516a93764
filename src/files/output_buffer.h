#pragma once

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "platform/host_files.h"

namespace korvalto::files {

// The writing side of an output channel: the transfer buffer in front of the host file and
// the output column. A full buffer goes to the host as one block; the host file takes the
// place of the old file only at commit(). Its verbs are the host file's (WritableFile), each
// after the buffer is written out: write, sync, stage, commit, discard.
class OutputBuffer {
 public:
  OutputBuffer(std::unique_ptr<platform::WritableFile> file, std::size_t block_size);
  // A buffer dropped without commit() discards its file.
  ~OutputBuffer();
  OutputBuffer(const OutputBuffer&) = delete;
  OutputBuffer& operator=(const OutputBuffer&) = delete;

  // Appends `bytes` to the buffer, writing every block that fills. A short write (a full
  // disk) discards the file and raises 61: the caller must close the channel then (closed() is
  // true). Any other host failure raises 70, 75 or 57 and the channel stays open, but a file
  // with a lost block is never committed: its close discards it and the old file stays whole.
  void write(std::string_view bytes);
  // Writes what the buffer holds and makes the file the new content, durably; the file is
  // empty when nothing was written. A failure raises 61, 70, 75 or 57 and the file is
  // discarded (at the latest when the buffer is dropped): the old one stays whole. A buffer
  // whose block was lost is discarded here without an error.
  void commit();
  // Writes what the buffer holds and makes it durable (WritableFile::sync()), but leaves the
  // old file in place until commit(), which then only puts it there. Raises as commit() does,
  // and the file is discarded then; a second sync does nothing.
  void sync();
  // Writes what the buffer holds and stages the file (WritableFile::stage()): it waits under a
  // name of its own beside its place, whatever ends the run, until commit() puts it there.
  // Raises as commit() does, and the file is discarded then.
  void stage();
  // Drops the file unwritten; the old one stays whole (a staged file stays staged). Never
  // throws.
  void discard() noexcept;

  // Bytes of code 32 or above since the last carriage return.
  std::size_t output_column() const { return output_column_; }
  bool closed() const { return file_ == nullptr; }

 private:
  void write_block();
  // Writes what the buffer holds, then `make_durable` (a sync, or the commit); a lost block
  // or a failure discards the file.
  void write_out(void (platform::WritableFile::*make_durable)());

  std::unique_ptr<platform::WritableFile> file_;
  std::vector<char> buffer_;
  std::size_t block_size_;
  std::size_t output_column_ = 0;
  bool block_lost_ = false;
  bool synced_ = false;
};

}  // namespace korvalto::files
