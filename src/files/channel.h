#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "errors/number_types.h"
#include "files/input_buffer.h"
#include "files/output_buffer.h"
#include "files/qualified_name.h"
#include "platform/host_files.h"

namespace korvalto::files {

enum class FileMode { input = 1, output = 2 };

// Channel 1, the one channel through which the diary reads and writes its files, one file at
// a time, each through a transfer buffer of 512 bytes; and the files of a set held back from
// their places. Each call is one statement of its own: an error raised inside it leaves the
// channel open unless the failure closed it. A file opened for output is written beside the
// old one and takes its place only when the channel is closed, so the old file stays whole
// until then.
class Channel {
 public:
  explicit Channel(platform::HostFiles& host);

  // Opens `name` on the channel in `mode`. Raises 52 for an empty name, 64 for a bad name, 55
  // while the channel is open, and for the host's refusal 53, 57, 67, 70, 75 or 76. An output
  // file is checked for access at once and is empty after its close when nothing was written.
  void open(std::string_view name, FileMode mode);

  // Closes the channel; an output file takes the place of the old one. A channel that is not
  // open is left alone. A failure of the final write raises 61, 70, 75 or 57 and the channel is
  // closed all the same, the old file whole.
  void close();
  // The end of program's close: the channel is closed as close() does. While closes are held,
  // the file open and the ones held are discarded instead: nothing of them takes a place.
  void close_all();

  // A set of files that takes effect whole or not at all (the first run's new diary). From now
  // on, closing an output channel writes its file out and makes it durable, raising what the
  // close would raise, but holds it back from its place; commit_held() then puts the held
  // files in place.
  void hold_closes();
  // Puts the held files in place in the order of `names` (each the name a file was opened
  // with) and ends the holding; a held file not named is discarded. Raises 61, 70, 75 or 57
  // for a file that cannot take its place; the ones before it stay in place, the rest are
  // discarded.
  void commit_held(const std::vector<std::string_view>& names);
  // Puts the held file opened as `name` in place now, while the holding goes on for the
  // rest. Raises as commit_held() does; the files still held stay held.
  void commit_one_held(std::string_view name);
  // Stages the held file opened as `name`, the one to take its place last: from now until it
  // does, whatever ends the run, a later run finds it staged (HostFiles::staged()) and so
  // knows that the files put in place meanwhile are of a set that never took effect. Raises
  // as commit_held() does; the files stay held.
  void stage_held(std::string_view name);

  // True when no byte is left before the logical end of the file; consumes nothing. Raises 52
  // for a channel that is not open and 54 for an output channel.
  bool end_of_file();
  // The end test of the history's weight list: skips the blank lines ahead (weight_list.h),
  // then tests for the end of the file as end_of_file() does. Raises as end_of_file() does,
  // and what reading bytes raises.
  bool end_of_weight_list();

  // One item each; see item_reader.h for the syntax. Raise 52 for a channel that is not open,
  // 54 for an output channel, 62 at the end of the file, 14 for an item longer than 32,767
  // bytes, and 6 or 13 for a number.
  std::string read_text_item();
  errors::Single read_number_item();

  // Write `text` and the line end (carriage return, line feed). Raise 52 for a channel that is
  // not open, 54 for an input channel, 61 (the channel closed), 70, 75 or 57 when the host
  // refuses a block.
  void write_text_line(std::string_view text);
  // The printed number form, its trailing space included, and the line end.
  void write_number_line(errors::Single value);
  // `text`, then spaces up to the next print zone of 14 columns (1 to 14 of them); the line
  // goes on with the next write.
  void write_text_with_zone_separator(std::string_view text);

  // Whether the channel is open for output.
  bool output_open() const;
  // Whether the file of `name` is open on the channel: under the same qualified name, or under
  // another name that leads to the same file (an absolute name, one through "..", a directory
  // in another case, a link), a new file that the channel is writing included.
  bool is_open(const QualifiedName& name) const;

 private:
  struct FileOnChannel {
    // The identity of the file on the channel; nothing when the host cannot tell.
    std::optional<platform::FileIdentity> identity_of_file() const;

    QualifiedName name;
    std::optional<platform::FileIdentity> identity;  // an output file's, found at its open
    FileMode mode;
    std::unique_ptr<InputBuffer> input;    // input mode
    std::unique_ptr<OutputBuffer> output;  // output mode
  };

  FileOnChannel& file_on_channel();
  InputBuffer& input();
  void write(std::string_view bytes);

  struct Held {
    QualifiedName name;
    std::unique_ptr<OutputBuffer> output;
  };

  platform::HostFiles& host_;
  std::optional<FileOnChannel> open_;  // the file on the channel, while it is open
  bool holding_ = false;
  std::vector<Held> held_;
};

}  // namespace korvalto::files
