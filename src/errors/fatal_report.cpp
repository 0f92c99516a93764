/*
 * Builds the fatal report's text, the code deciding how much location follows the message: stage
 * and address below 37888, the address alone from there to 38911, nothing from 38912 on.
 */
#include "errors/fatal_report.h"

#include <cstdio>

#include "errors/message_table.h"
#include "errors/raised_error.h"

namespace korvalto::errors {
namespace {

// Internal failures from here on name no line.
constexpr std::uint16_t first_unlocated_line = 37888;

// The mask keeps the low 16 bits, so there are exactly four digits: 26 gives 001A, 0x12345 gives
// 2345.
std::string hex4(unsigned value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", value & 0xFFFFu);
  return digits;
}

}  // namespace

std::string fatal_report_text(std::uint16_t code, Stage stage, FailingPoint point) {
  std::string text(error_message(code));
  if (code >= errors::code::first_start_up_failure) return text;
  if (code < first_unlocated_line) {
    text += message_text(message::in);
    text += message_text(message::line);
    text += std::to_string(stage);
    text += message_text(message::of);
  }
  text += message_text(message::module);
  text += "KORVALTO";
  text += message_text(message::at_address);
  // A point without a routine gets segment 0, so step 10 there still reads 0000:000A.
  const unsigned segment = point.routine != nullptr ? point.routine->id() : 0;
  text += hex4(segment) + ":" + hex4(static_cast<unsigned>(point.step));
  return text;
}

}  // namespace korvalto::errors
