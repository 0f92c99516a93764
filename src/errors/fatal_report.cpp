#include "errors/fatal_report.h"

#include <cstdio>

#include "errors/message_table.h"

namespace korvalto::errors {
namespace {

constexpr std::uint16_t first_start_up_failure = 38912;
constexpr std::uint16_t first_unlocated_line = 37888;

std::string hex4(unsigned value) {
  char digits[8];
  std::snprintf(digits, sizeof digits, "%04X", value & 0xFFFFu);
  return digits;
}

}  // namespace

std::string fatal_report_text(std::uint16_t code, Stage stage, FailingPoint point) {
  std::string text(error_message(code));
  if (code >= first_start_up_failure) return text;
  if (code < first_unlocated_line) {
    text += message_text(32776);  // " in "
    text += message_text(32778);  // "line "
    text += std::to_string(stage);
    text += message_text(32777);  // " of "
  }
  text += message_text(32779);  // "module "
  text += "KORVALTO";
  text += message_text(32780);  // " at address "
  const unsigned segment = point.routine != nullptr ? point.routine->id : 0;
  text += hex4(segment) + ":" + hex4(static_cast<unsigned>(point.step));
  return text;
}

}  // namespace korvalto::errors
