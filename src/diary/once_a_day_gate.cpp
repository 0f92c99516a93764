#include "diary/once_a_day_gate.h"

#include <array>
#include <cstdint>
#include <span>

#include "files/configuration_items.h"
#include "files/date_characters.h"
#include "files/file_start_items.h"
#include "files/numeric_syntax.h"

namespace korvalto::diary {
namespace {

// Room for an item's text: as much as the command reads of a file.
constexpr std::size_t item_room = 4096;

files::FileStartItems items_of(FileStart file) {
  return {std::span(reinterpret_cast<const std::uint8_t*>(file.bytes.data()), file.bytes.size()),
          file.whole};
}

// Whether the day reads the configuration's five items without an error.
bool configuration_reads(FileStart configuration, std::span<char> room) {
  files::FileStartItems items = items_of(configuration);
  // An item whose bytes after it are not all taken yet leaves the next one's start unknown:
  // that read tells nothing, and the answer is not sure. After the last one nothing is read.
  for (const files::ConfigurationItem entry : files::configuration_items) {
    const files::ItemKind kind = files::item_kind(entry);
    const files::FileStartItems::Item item = items.read(kind, room);
    if (item.failure != 0 || !item.text_whole) return false;
    if (kind == files::ItemKind::number && files::read_numeric_text(item.text).failure != 0) {
      return false;
    }
  }
  return true;
}

// Whether the history's date item, its first, is today's date text.
bool history_dated(FileStart history, const platform::Date& today, std::span<char> room) {
  files::FileStartItems items = items_of(history);
  const files::FileStartItems::Item date = items.read(files::ItemKind::text, room);
  // The day reads a UTF-8 item as code page 437, which changes only characters of more than one
  // byte, and none of them into a digit or a hyphen: a date text is today's exactly when its
  // bytes are.
  return date.failure == 0 && date.text_whole &&
         files::text_item_value(date.text, date.quoted) == files::DateCharacters(today).text();
}

}  // namespace

bool surely_ends_at_the_gate(FileStart configuration, FileStart history,
                             const platform::Date& today) {
  std::array<char, item_room> room;
  return configuration_reads(configuration, room) && history_dated(history, today, room);
}

}  // namespace korvalto::diary
