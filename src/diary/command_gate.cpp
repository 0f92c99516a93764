#include "diary/command_gate.h"

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "errors/numeric_rules.h"
#include "files/configuration_items.h"
#include "files/date_text.h"
#include "files/file_start_items.h"
#include "files/month_log_line.h"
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

// Whether the history's date item, its first, read from `history`, is `date`.
bool history_dated(files::FileStartItems& history, std::string_view date, std::span<char> room) {
  const files::FileStartItems::Item item = history.read(files::ItemKind::text, room);
  // The day reads a UTF-8 item as code page 437, which changes only characters of more than one
  // byte, and none of them into a digit or a hyphen: a date text is today's exactly when its
  // bytes are.
  return item.failure == 0 && item.text_whole &&
         files::text_item_value(item.text, item.quoted) == date;
}

// Whether the day surely leaves the month log as it is, the history's items read up to its
// date, which is `date`, the first of a month. The day reads the history's weights and the
// month log's line as these reads do; where either read fails, it leaves the month log alone.
bool month_log_surely_left(files::FileStartItems& history, FileStart month_log,
                           std::string_view date, std::span<char> room) {
  std::optional<float> last_weight;
  for (int count = 1;; ++count) {
    const std::optional<bool> end = history.end_of_weight_list();
    if (!end) return false;
    if (*end) break;
    // A 43rd weight has no entry in the weight list: the day's reading fails there.
    if (count >= errors::WeightList::size) return true;
    const files::FileStartItems::Item weight = history.read(files::ItemKind::number, room);
    if (weight.failure != 0) return true;
    if (!weight.text_whole) return false;
    const files::NumberReading number = files::read_numeric_text(weight.text);
    if (number.failure != 0) return true;
    last_weight = number.number.value;
  }
  if (!last_weight) return true;
  files::FileStartItems month_log_items = items_of(month_log);
  const files::FileStartItems::Item line = month_log_items.read(files::ItemKind::text, room);
  if (line.failure != 0) return true;
  if (!line.text_whole) return false;
  // A UTF-8 item read as code page 437 changes no digit, blank, sign or mark of a number.
  return files::month_log_in_step(files::text_item_value(line.text, line.quoted), date,
                                  *last_weight);
}

}  // namespace

bool day_surely_ends_at_its_gate(FileStart configuration, FileStart history, FileStart month_log,
                                 const platform::Date& today) {
  std::array<char, item_room> room;
  if (!configuration_reads(configuration, room)) return false;
  const files::DateCharacters date(today);
  files::FileStartItems history_items = items_of(history);
  if (!history_dated(history_items, date.text(), room)) return false;
  return !files::is_first_of_a_month(date.text()) ||
         month_log_surely_left(history_items, month_log, date.text(), room);
}

bool needs_the_month_log(const platform::Date& today) {
  return files::is_first_of_a_month(files::DateCharacters(today).text());
}

}  // namespace korvalto::diary
