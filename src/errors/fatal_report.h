#pragma once

#include <cstdint>
#include <string>

#include "errors/step.h"

namespace korvalto::errors {

// The text of the fatal report of error `code` raised in `point` at `stage`, between its two
// line ends: the message, then " in line <stage> of module KORVALTO at address ssss:oooo",
// where ssss names the routine and oooo the step within it.
std::string fatal_report_text(std::uint16_t code, Stage stage, FailingPoint point);

}  // namespace korvalto::errors
