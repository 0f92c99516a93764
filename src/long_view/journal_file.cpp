#include "long_view/journal_file.h"

#include <algorithm>
#include <array>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace korvalto::long_view {
namespace {

constexpr std::size_t block_size = 65536;

// The journal opened for reading, or nothing when there is none.
std::unique_ptr<platform::ReadableFile> open_journal(platform::HostFiles& host) {
  try {
    return host.open_for_reading(std::string(journal_name));
  } catch (const platform::HostError& failure) {
    if (failure.answer() == platform::HostAnswer::file_not_found) return nullptr;
    throw;
  }
}

std::string_view text_of(std::span<const std::byte> bytes) {
  return {reinterpret_cast<const char*>(bytes.data()), bytes.size()};
}

// Hands the whole journal to `reader` a block at a time; nothing where there is none.
void feed_the_journal(platform::HostFiles& host, JournalReader& reader) {
  const auto file = open_journal(host);
  if (!file) return;
  std::vector<std::byte> block(block_size);
  while (const std::size_t count = file->read(block)) {
    reader.feed(text_of(std::span(block).first(count)));
  }
}

// Text for a file being written, handed over a block at a time.
class BlockWriter {
 public:
  explicit BlockWriter(platform::WritableFile& out) : out_(out) { held_.reserve(block_size); }
  void add(std::string_view text) {
    while (!text.empty()) {
      const std::size_t room = block_size - held_.size();
      held_ += text.substr(0, room);
      text.remove_prefix(std::min(room, text.size()));
      if (held_.size() == block_size) flush();
    }
  }
  void flush() {
    if (held_.empty()) return;
    out_.write(std::as_bytes(std::span(held_)));
    held_.clear();
  }

 private:
  platform::WritableFile& out_;
  std::string held_;
};

}  // namespace

JournalReading read_journal_file(platform::HostFiles& host) {
  JournalReader reader;
  feed_the_journal(host, reader);
  return reader.finish();
}

void write_journal(platform::WritableFile& out, std::span<const WeighIn> weigh_ins,
                   platform::HostFiles& host) {
  BlockWriter writer(out);
  writer.add(journal_header);
  writer.add("\r\n");
  for (const WeighIn& weigh_in : weigh_ins) writer.add(journal_line(weigh_in));
  // A last line without its line end stays so: ended, a line cut short of a weigh-in
  // ("2027-03-07,17" of an append of 179) would read as one, and as the later line of its date
  // win.
  bool last_line_unfinished = false;
  JournalReader reader(JournalReader::Start::file_start,
                       [&](std::string_view bytes, bool line_ends) {
                         writer.add(bytes);
                         if (line_ends && !last_line_unfinished) writer.add("\r\n");
                       });
  feed_the_journal(host, reader);
  // Only such a line is handed over by finish().
  last_line_unfinished = true;
  reader.finish();
  writer.flush();
}

JournalEnd read_journal_end(platform::HostFiles& host) {
  const auto file = open_journal(host);
  if (!file) return {JournalReader().finish(), true, true};
  const bool whole = file->skip_to_last(journal_end_size) == 0;
  // Reads end at journal_end_size bytes even where the file grows meanwhile.
  std::array<std::byte, journal_end_size> end{};
  std::size_t held = 0;
  // One read may bring less than asked for, so this goes on until the array is full or a read
  // brings nothing.
  while (held < end.size()) {
    const std::size_t count = file->read(std::span(end).subspan(held));
    if (count == 0) break;
    held += count;
  }
  const std::string_view bytes = text_of(std::span(end).first(held));
  // The cut can fall in the middle of a line. Read as a file's start, that fragment would be
  // counted as a skipped line.
  JournalReader reader(whole ? JournalReader::Start::file_start
                             : JournalReader::Start::inside_file);
  reader.feed(bytes);
  // No bytes held counts as a proper line end, which also keeps back() from being called on an
  // empty view.
  return {reader.finish(), whole && held == 0, bytes.empty() || bytes.back() == '\n'};
}

}  // namespace korvalto::long_view
