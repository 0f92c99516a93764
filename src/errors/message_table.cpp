/*
 * Finds the text for a number by binary search in a constant table kept in rising order. An error
 * code is first mapped to its message number and then looked up like any other piece of a report.
 * A number without an entry gets the text for unprintable errors, so the caller receives a text in
 * every case.
 */
#include "errors/message_table.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace korvalto::errors {
namespace {

// Sorted by number.
constexpr std::pair<std::uint32_t, std::string_view> messages[] = {
    {4101, "Illegal function call"},
    {4102, "Overflow"},
    {4103, "Out of memory"},
    {4105, "Subscript out of range"},
    {4107, "Division by zero"},
    {4109, "Type mismatch"},
    {4110, "Out of string space"},
    {4120, "Device timeout"},
    {4121, "Device fault"},
    {4123, "Out of paper"},
    {4148, "Bad file name or number"},
    {4149, "File not found"},
    {4150, "Bad file mode"},
    {4151, "File already open"},
    {4153, "Device I/O error"},
    {4154, "File already exists"},
    {4157, "Disk full"},
    {4158, "Input past end of file"},
    {4160, "Bad file name"},
    {4163, "Too many files"},
    {4164, "Device unavailable"},
    {4166, "Permission denied"},
    {4167, "Disk not ready"},
    {4168, "Disk-media error"},
    {4170, "Rename across disks"},
    {4171, "Path/File access error"},
    {4172, "Path not found"},
    {message::unprintable_error, "Unprintable error"},
    {32768, "Redo from start"},
    {32775, "Hit any key to return to system"},
    {32776, " in "},
    {32777, " of "},
    {32778, "line "},
    {32779, "module "},
    {32780, " at address "},
    {32781, "*Break*"},
    {36864, "String space corrupt"},
    {36869, "Error in EXE file"},
    {38912, "Requires DOS 2.10 or later"},
    {38913, "Error during run-time initialization"},
    {38914, "Out of memory"},
    {38915, "DOS memory-arena error"},
    {38916, "Far heap corrupt"},
    {39424, "R6000\r\n- stack overflow"},
    {39426, "R6002\r\n- floating point not loaded"},
    {39432, "R6008\r\n- not enough space for arguments"},
    {39433, "R6009\r\n- not enough space for environment"},
    {39679, "\r\nrun-time error "},
};

}  // namespace

std::string_view message_text(std::uint32_t number) {
  // The search stops at the first entry not below the number, which need not be a match: 4104
  // lands on 4105. An entry added out of order would break it.
  const auto* found =
      std::lower_bound(std::begin(messages), std::end(messages), number,
                       [](const auto& entry, std::uint32_t n) { return entry.first < n; });
  // The end test comes first because a number above 39679 leaves no entry to read. The repeated
  // call finishes only because 4351 is in the table itself; without that entry it would recurse
  // without end.
  if (found == std::end(messages) || found->first != number)
    return message_text(message::unprintable_error);
  return found->second;
}

std::string_view error_message(std::uint16_t code) {
  // Code 6 becomes 4102, "Overflow", while 38915 is looked up unchanged.
  return message_text(code <= 255 ? 4096u + code : code);
}

}  // namespace korvalto::errors
