/*
 * Feeds the journal from disk to a JournalReader, either all of it in blocks or its last bytes in
 * one piece. A missing journal gives an empty reading both ways, and other host errors go on to
 * the caller.
 */
#include "long_view/journal_file.h"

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

}  // namespace

JournalReading read_journal_file(platform::HostFiles& host) {
  JournalReader reader;
  if (const auto file = open_journal(host)) {
    std::vector<std::byte> block(block_size);
    // A read may fill only part of the block, so just the bytes it counted are fed. A count of 0
    // ends the loop.
    while (const std::size_t count = file->read(block)) {
      reader.feed(text_of(std::span(block).first(count)));
    }
  }
  return reader.finish();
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
