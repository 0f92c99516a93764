/*
 * Raises the failure that read_numeric_text() only reports, and otherwise passes its number on
 * unchanged.
 */
#include "errors/raised_error.h"
#include "files/numeric_syntax.h"

namespace korvalto::files {

ScannedNumber scan_number(std::string_view text) {
  const NumberReading reading = read_numeric_text(text);
  if (reading.failure != 0) errors::raise(reading.failure);
  return reading.number;
}

}  // namespace korvalto::files
